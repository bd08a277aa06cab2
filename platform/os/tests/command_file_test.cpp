#include "os/command_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class CommandFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("reclens-cmd-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "c");
    options_.directory = dir_;
    options_.drives.map('C', dir_ / "c");
    options_.programDirectories = {"/bin", "/usr/bin"};
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string run(const std::string& content) {
    std::ofstream(dir_ / "TEST.CMD", std::ios::binary) << content;
    std::ostringstream out;
    os::CommandFileRunner(options_, out).run("test");
    std::string shown = out.str();
    std::erase(shown, '\r');
    return shown;
  }

  fs::path dir_;
  os::CommandFileOptions options_;
};

TEST_F(CommandFile, LabelsConditionsAndRedirectionAreCarriedOutHere) {
  EXPECT_EQ(run("@ECHO OFF\r\nVOL > LABEL.TXT\r\nIF EXIST label.txt GOTO FOUND\r\nECHO missed\r\n:FOUND\r\n"
                "IF NOT EXIST C:\\NONE\\X ECHO   kept  spaces\r\nECHO.\r\nDEL C:\\NONE.TXT\r\n"),
            "  kept  spaces\n\nFile not found: C:\\NONE.TXT\n");
  std::ifstream label(dir_ / "LABEL.TXT");
  std::string line;
  std::getline(label, line);
  EXPECT_EQ(line, "The volume label in drive C is RECLENS.\r");
}

TEST_F(CommandFile, NoLineReachesAShellOrLeavesTheDrives) {
  EXPECT_EQ(run("ECHO $(touch SHELL1) `touch SHELL2`\r\nCALL true; touch SHELL3\r\nCOPY TEST.CMD C:\\..\\ESCAPED\r\n"),
            "$(touch SHELL1) `touch SHELL2`\ntrue; is not a command file or a program here\nCannot copy TEST.CMD to C:\\..\\ESCAPED\n        0 file(s) copied.\n");
  for (const char* name : {"SHELL1", "SHELL2", "SHELL3", "ESCAPED", "touch"}) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
}

TEST_F(CommandFile, DelAndCopyDoNotFollowALinkOutOfTheDrive) {
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "KEEP.TXT") << "keep";
  std::ofstream(outside / "SECRET.TXT") << "secret";
  fs::create_directory_symlink(outside, dir_ / "c" / "LINK");
  fs::create_directories(dir_ / "c" / "SRC");
  fs::create_symlink(outside / "SECRET.TXT", dir_ / "c" / "SRC" / "SECRET.TXT");
  EXPECT_EQ(run("DEL C:\\LINK\\KEEP.TXT\r\nCOPY TEST.CMD C:\\LINK\\WRITTEN.TXT\r\nCOPY C:\\SRC\\*.* C:\\\r\n"),
            "File not found: C:\\LINK\\KEEP.TXT\nCannot copy TEST.CMD to C:\\LINK\\WRITTEN.TXT\n        0 file(s) copied.\n"
            "Cannot copy SECRET.TXT to C:\\\n        0 file(s) copied.\n");
  EXPECT_TRUE(fs::exists(outside / "KEEP.TXT"));
  EXPECT_FALSE(fs::exists(outside / "WRITTEN.TXT"));
  EXPECT_FALSE(fs::exists(dir_ / "c" / "SECRET.TXT"));
}

TEST_F(CommandFile, AProgramThatRewritesTheRunningFileChangesWhatRunsNext) {
  // The program replaces the file with a shorter one: the processor goes on at the place
  // where the old line ended, past the end of the new file.
  std::ofstream(dir_ / "SHORT.TXT", std::ios::binary) << "ECHO replaced\r\n";
  EXPECT_EQ(run("CALL cp SHORT.TXT TEST.CMD\r\nECHO not reached\r\n"), "");
}

}  // namespace
