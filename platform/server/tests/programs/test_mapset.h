// The test programs' one map: a constant, an input field, a numeric input field and a
// protected line the program echoes into.
#pragma once

#include "bms/map.h"

namespace testing_programs {

inline constexpr bms::FieldDef kTestMapFields[] = {
    {"", bms::at(0, 1), 8, '-', "TEST MAP"},
    {"NAME", bms::at(2, 10), 8, ' '},
    {"COUNT", bms::at(3, 10), 5, '&'},
    {"ECHO", bms::at(5, 1), 70, '-'},
};
inline constexpr bms::MapDef kTestMaps[] = {{"TSTMAP", kTestMapFields}};
inline constexpr bms::MapsetDef kTestMapset{"TSTMAPS", kTestMaps};

}  // namespace testing_programs
