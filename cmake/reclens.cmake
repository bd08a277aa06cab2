# reclens_add_program(NAME SOURCES... [LIBS libs...])
# Builds NAME.DLL into the program directory; the library exports one entry named NAME.
function(reclens_add_program name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".DLL" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${RECLENS_PROGRAM_DIR})
  target_link_libraries(${name} PRIVATE reclens_cics ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY RECLENS_PROGRAMS ${name})
endfunction()

# reclens_add_test(NAME SOURCES... [LIBS libs...])
# A GoogleTest executable registered with ctest. Tests that start programs depend on
# every program built so far through the reclens_programs target.
function(reclens_add_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    RECLENS_PROGRAM_DIR="${RECLENS_PROGRAM_DIR}"
    RECLENS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    RECLENS_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# reclens_add_mapset(NAME SOURCES...)
# Builds the mapset library NAME.DLL into the program directory; its one entry
# (RECLENS_MAPSET) returns the mapset's definition.
function(reclens_add_mapset name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".DLL" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${RECLENS_PROGRAM_DIR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/bms/include)
  set_property(GLOBAL APPEND PROPERTY RECLENS_PROGRAMS ${name})
endfunction()
