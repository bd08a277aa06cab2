/*
 * Checks how os::Library::load searches a list of directories and reports failure. Each test lays
 * out files in temporary directories of its own process, then expects either a usable library or
 * null with a text in error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <fstream>

#include "os/library_path.h"

namespace {

namespace fs = std::filesystem;

class LibraryPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("reclens-libpath-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "first");
    fs::create_directories(root_ / "second");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(LibraryPathTest, FindsTheFirstDirectoryHoldingTheNameInAnyCase) {
  // Any real shared library serves as the one to find.
  const fs::path real = fs::path(RECLENS_BINARY_DIR) / "lib" / "libreclens_cics.so";
  ASSERT_TRUE(fs::exists(real));
  // The mixed-case name is found only if "PROBE" plus its extension is compared without regard to
  // case.
  fs::copy_file(real, root_ / "second" / "Probe.dll");
  std::ofstream(root_ / "first" / "OTHER.DLL") << "not this one";

  std::string error;
  // The list starts with a directory that does not exist and uses both ';' and ':', so the search
  // must pass over the one and split at either.
  const std::string libpath =
      (root_ / "missing").string() + ";" + (root_ / "first").string() + ":" + (root_ / "second").string();
  auto library = os::Library::load("PROBE", libpath, error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_EQ(fs::path(library->path()).filename(), "Probe.dll");
  EXPECT_EQ(library->symbol("NO_SUCH_ENTRY"), nullptr);
}

TEST_F(LibraryPathTest, RefusesPathsAndReportsWhatIsMissing) {
  std::string error;
  EXPECT_EQ(os::Library::load("../PROBE", root_.string(), error), nullptr);
  EXPECT_NE(error.find("not a bare name"), std::string::npos);
  EXPECT_EQ(os::Library::load("PROBE", (root_ / "first").string(), error), nullptr);
  EXPECT_EQ(error, "PROBE.DLL not found along LIBPATH");
  // This name is found but its content cannot be loaded, so the failure comes after the search has
  // succeeded.
  std::ofstream(root_ / "first" / "BROKEN.DLL") << "not a library";
  EXPECT_EQ(os::Library::load("BROKEN", (root_ / "first").string(), error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
