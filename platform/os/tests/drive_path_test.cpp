/*
 * Checks how os::DriveMap::resolve turns old drive-letter paths into host paths. The fixture
 * builds a small tree in the temporary directory and maps two drives onto it; the tests add files
 * or links and compare the result with a path in that tree, or expect an empty result for a
 * refusal. Expected paths carry the case found on disk, so the tests need a case-sensitive host
 * file system.
 */
#include "os/drive_path.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class DrivePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at once apart; remove_all then clears what an
    // earlier process with the same id may have left.
    root = fs::temp_directory_path() / ("drive_path_test_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "c" / "RLNS" / "Data");
    fs::create_directories(root / "d");
    std::ofstream(root / "c" / "RLNS" / "Data" / "rlfile.vsm") << "x";
    // One letter is mapped in lower case and one in upper, while the paths use "C:", "c:" and
    // "d:", so case must not matter on either side.
    drives.map('c', root / "c");
    drives.map('D', root / "d");
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
  os::DriveMap drives;
};

TEST_F(DrivePathTest, ResolvesOldPathsAgainstTheHost) {
  struct Case {
    const char* oldPath;
    std::optional<fs::path> expected;  // relative to root
  };
  // In the NEW case only RLNS exists, so the rest keeps the case it was typed in. In the passwd
  // case the first ".." returns to the drive's root and the second would step above it.
  const Case cases[] = {
      {"C:\\RLNS\\DATA\\RLFILE.VSM", fs::path("c/RLNS/Data/rlfile.vsm")},
      {"c:/rlns/data/RLFile.vsm   ", fs::path("c/RLNS/Data/rlfile.vsm")},
      {"\\RLNS\\DATA\\RLFILE.VSM", fs::path("c/RLNS/Data/rlfile.vsm")},          // default drive
      {"C:\\RLNS\\NEW\\CUST.VSM", fs::path("c/RLNS/NEW/CUST.VSM")},              // not there yet
      {"C:\\RLNS\\.\\\\DATA\\RLFILE.VSM", fs::path("c/RLNS/Data/rlfile.vsm")},
      {"d:\\X.VSM", fs::path("d/X.VSM")},
      {"E:\\X.VSM", std::nullopt},                                                // unmapped
      {"C:\\RLNS\\..\\..\\etc\\passwd", std::nullopt},                           // leaves the drive
      {"C:\\", std::nullopt},
      {"   ", std::nullopt},
      {"C:\\A\tB", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = drives.resolve(c.oldPath);
    if (!c.expected) {
      EXPECT_FALSE(got) << c.oldPath;
    } else {
      // ASSERT, not EXPECT, because the next line dereferences the result.
      ASSERT_TRUE(got) << c.oldPath;
      EXPECT_EQ(*got, root / *c.expected) << c.oldPath;
    }
  }
}

TEST_F(DrivePathTest, RefusesAPathThatASymbolicLinkTakesOutOfTheDrive) {
  fs::create_directories(root / "outside");
  std::ofstream(root / "outside" / "SECRET.VSM") << "s";
  fs::create_directory_symlink(root / "outside", root / "c" / "LINK");
  fs::create_symlink(root / "outside" / "SECRET.VSM", root / "c" / "FILELINK.VSM");
  // The target is never created, so a check that follows the link sees nothing there; the path
  // must still be refused, not taken for a new file.
  fs::create_symlink(root / "outside" / "NONE.VSM", root / "c" / "DANGLING.VSM");
  fs::create_directory_symlink(root / "c" / "RLNS", root / "c" / "INSIDE");
  for (const char* refused : {"C:\\LINK\\SECRET.VSM", "C:\\link\\NEW.VSM", "C:\\FILELINK.VSM", "C:\\DANGLING.VSM",
                              "C:\\LINK"})
    EXPECT_FALSE(drives.resolve(refused)) << refused;
  // A link that stays on the drive is followed like any directory.
  EXPECT_EQ(drives.resolve("C:\\INSIDE\\DATA\\RLFILE.VSM"), root / "c/INSIDE/Data/rlfile.vsm");
}

TEST_F(DrivePathTest, PrefersTheExactNameWhenCasesDiffer) {
  std::ofstream(root / "c" / "RLNS" / "Data" / "RLFILE.VSM") << "y";
  EXPECT_EQ(*drives.resolve("C:\\rlns\\data\\RLFILE.VSM"), root / "c/RLNS/Data/RLFILE.VSM");
  EXPECT_EQ(*drives.resolve("C:\\rlns\\data\\rlfile.vsm"), root / "c/RLNS/Data/rlfile.vsm");
  // Neither name matches exactly; the one expected is the first in byte order, as 'R' sorts before
  // 'r'.
  EXPECT_EQ(*drives.resolve("C:\\rlns\\data\\RlFile.Vsm"), root / "c/RLNS/Data/RLFILE.VSM");
}

}  // namespace
