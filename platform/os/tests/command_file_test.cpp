#include "os/command_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class CommandFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; remove_all then clears
    // what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("reclens-cmd-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "c");
    options_.directory = dir_;
    options_.drives.map('C', dir_ / "c");
    // Lets CALL find host programs such as true, false and cp.
    options_.programDirectories = {"/bin", "/usr/bin"};
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string run(const std::string& content) {
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the runner reads it. Binary mode keeps the CR LF pairs as given.
    std::ofstream(dir_ / "TEST.CMD", std::ios::binary) << content;
    std::ostringstream out;
    // The lower-case name without extension must still find TEST.CMD.
    returnCode_ = os::CommandFileRunner(options_, out).run("test");
    std::string shown = out.str();
    // Expected texts can then be written with plain line feeds; files written by a redirection
    // keep their CR.
    std::erase(shown, '\r');
    return shown;
  }

  fs::path dir_;
  os::CommandFileOptions options_;
  int returnCode_ = -1;
};

TEST_F(CommandFile, LabelsConditionsAndRedirectionAreCarriedOutHere) {
  // VOL prints nothing here because its output goes to LABEL.TXT, which the next line finds as
  // label.txt, so GOTO skips "missed". Of the three blanks after ECHO one is the separator and two
  // are kept. ECHO. gives the empty line.
  EXPECT_EQ(run("@ECHO OFF\r\nVOL > LABEL.TXT\r\nIF EXIST label.txt GOTO FOUND\r\nECHO missed\r\n:FOUND\r\n"
                "IF NOT EXIST C:\\NONE\\X ECHO   kept  spaces\r\nECHO.\r\nDEL C:\\NONE.TXT\r\n"),
            "  kept  spaces\n\nFile not found: C:\\NONE.TXT\n");
  std::ifstream label(dir_ / "LABEL.TXT");
  std::string line;
  std::getline(label, line);
  // getline stops at the line feed, so the CR left over shows that the redirected line ends in CR
  // LF.
  EXPECT_EQ(line, "The volume label in drive C is RECLENS.\r");
}

// A command that cannot be carried out ends the file there: the line that says so, then
// the one that names the file and the command.
std::string stopped(const std::string& file, const std::string& command) {
  return file + " stopped after a command that failed: " + command + "\n";
}

TEST_F(CommandFile, NoLineReachesAShellOrLeavesTheDrives) {
  EXPECT_EQ(run("ECHO $(touch SHELL1) `touch SHELL2`\r\n"), "$(touch SHELL1) `touch SHELL2`\n");
  EXPECT_EQ(run("CALL true; touch SHELL3\r\n"),
            "true; is not a command file or a program here\n" + stopped("TEST.CMD", "CALL true; touch SHELL3"));
  EXPECT_EQ(run("COPY TEST.CMD C:\\..\\ESCAPED\r\n"),
            "Cannot copy TEST.CMD to C:\\..\\ESCAPED\n        0 file(s) copied.\n" +
                stopped("TEST.CMD", "COPY TEST.CMD C:\\..\\ESCAPED"));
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
  EXPECT_EQ(run("DEL C:\\LINK\\KEEP.TXT\r\nCOPY TEST.CMD C:\\LINK\\WRITTEN.TXT\r\n"),
            "File not found: C:\\LINK\\KEEP.TXT\nCannot copy TEST.CMD to C:\\LINK\\WRITTEN.TXT\n        0 file(s) copied.\n" +
                stopped("TEST.CMD", "COPY TEST.CMD C:\\LINK\\WRITTEN.TXT"));
  EXPECT_EQ(run("COPY C:\\SRC\\*.* C:\\\r\n"),
            "Cannot copy SECRET.TXT to C:\\\n        0 file(s) copied.\n" + stopped("TEST.CMD", "COPY C:\\SRC\\*.* C:\\"));
  EXPECT_TRUE(fs::exists(outside / "KEEP.TXT"));
  EXPECT_FALSE(fs::exists(outside / "WRITTEN.TXT"));
  EXPECT_FALSE(fs::exists(dir_ / "c" / "SECRET.TXT"));
}

TEST_F(CommandFile, AProgramThatRewritesTheRunningFileChangesWhatRunsNext) {
  // The program replaces the file with a shorter one: the processor goes on at the place
  // where the old line ended, past the end of the new file.
  std::ofstream(dir_ / "SHORT.TXT", std::ios::binary) << "ECHO replaced\r\n";
  // The CALL line takes 28 bytes with its line end and the new file has 15, so reading resumes
  // past the end. Had cp failed, the second line would have been echoed.
  EXPECT_EQ(run("CALL cp SHORT.TXT TEST.CMD\r\nECHO not reached\r\n"), "");
}

// A process that has the old file open or loaded (a server's program library) goes on
// with it: the copy is written beside the target and renamed over it, never into it.
TEST_F(CommandFile, ACopyReplacesItsTargetWholeAndLeavesTheOldFileToWhoeverHasItOpen) {
  fs::create_directories(dir_ / "c" / "TO");
  std::ofstream(dir_ / "c" / "TO" / "PROG.DLL", std::ios::binary) << "old program";
  std::ofstream(dir_ / "c" / "TO" / "OTHER.DLL", std::ios::binary) << "old other";
  std::ofstream(dir_ / "PROG.DLL", std::ios::binary) << "new";
  fs::permissions(dir_ / "PROG.DLL", fs::perms::owner_all);
  std::ifstream loaded(dir_ / "c" / "TO" / "PROG.DLL", std::ios::binary);
  std::ifstream other(dir_ / "c" / "TO" / "OTHER.DLL", std::ios::binary);
  EXPECT_EQ(run("COPY PROG.DLL C:\\TO\\*.*\r\nCOPY PROG.DLL C:\\TO\\OTHER.DLL\r\n"),
            "        1 file(s) copied.\n        1 file(s) copied.\n");
  for (std::ifstream* old : {&loaded, &other}) {
    std::string kept;
    std::getline(*old, kept);
    EXPECT_TRUE(kept.starts_with("old ")) << kept;
  }
  std::vector<std::string> there;
  for (const auto& entry : fs::directory_iterator(dir_ / "c" / "TO")) {
    there.push_back(entry.path().filename().string());
    std::ifstream copied(entry.path(), std::ios::binary);
    std::string content;
    std::getline(copied, content);
    EXPECT_EQ(content, "new") << entry.path();
    // A program stays a program.
    EXPECT_EQ(fs::status(entry.path()).permissions() & fs::perms::owner_exec, fs::perms::owner_exec) << entry.path();
  }
  std::sort(there.begin(), there.end());
  EXPECT_EQ(there, (std::vector<std::string>{"OTHER.DLL", "PROG.DLL"})) << "nothing left beside them";
}

struct PatternCase {
  std::string pattern;
  // Listed in sorted order, since the test compares it with a sorted directory listing.
  std::vector<std::string> copied;  // of A.DLL, AB, ABC.TXT, RLNSLAY, RLNSLAY.EXE, X.SLAY
};

// GoogleTest calls this to show the parameter when a case fails.
void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.pattern; }

class CopyPattern : public CommandFile, public ::testing::WithParamInterface<PatternCase> {};

// As the old processor matched: a name without an extension matches NAME.* (and NAME.).
TEST_P(CopyPattern, MatchesNamesAsTheOldProcessorDid) {
  const PatternCase& c = GetParam();
  fs::create_directories(dir_ / "c" / "FROM");
  for (const char* name : {"A.DLL", "AB", "ABC.TXT", "RLNSLAY", "RLNSLAY.EXE", "X.SLAY"})
    std::ofstream(dir_ / "c" / "FROM" / name) << name;
  fs::create_directories(dir_ / "c" / "TO");
  EXPECT_EQ(run("COPY C:\\FROM\\" + c.pattern + " C:\\TO\\*.*\r\n"),
            "        " + std::to_string(c.copied.size()) + " file(s) copied.\n");
  std::vector<std::string> there;
  for (const auto& entry : fs::directory_iterator(dir_ / "c" / "TO")) there.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order.
  std::sort(there.begin(), there.end());
  EXPECT_EQ(there, c.copied);
}

// X.SLAY has an extension already, so it gets no further dot and "*SLAY.*" passes it by, whereas
// RLNSLAY matches as "RLNSLAY.". The cases are named by index because test names cannot hold '*'
// or '?'.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyPattern,
    ::testing::Values(PatternCase{"*SLAY.*", {"RLNSLAY", "RLNSLAY.EXE"}},
                      PatternCase{"*.*", {"A.DLL", "AB", "ABC.TXT", "RLNSLAY", "RLNSLAY.EXE", "X.SLAY"}},
                      PatternCase{"A*.*", {"A.DLL", "AB", "ABC.TXT"}},
                      PatternCase{"*.", {"AB", "RLNSLAY"}},
                      PatternCase{"a?", {"AB"}},
                      PatternCase{"*.DLL", {"A.DLL"}}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

struct ReturnCodeCase {
  std::string name;
  std::string commands;  // of TEST.CMD; NESTED.CMD echoes only, RUNS.CMD runs true
  int returnCode;
};

void PrintTo(const ReturnCodeCase& c, std::ostream* out) { *out << c.name; }

class ReturnCode : public CommandFile, public ::testing::WithParamInterface<ReturnCodeCase> {};

// The code of the last program run, however deep; a command file that runs none leaves it.
TEST_P(ReturnCode, IsThatOfTheLastProgramRun) {
  std::ofstream(dir_ / "NESTED.CMD", std::ios::binary) << "@ECHO OFF\r\nECHO nested\r\n";
  std::ofstream(dir_ / "RUNS.CMD", std::ios::binary) << "@ECHO OFF\r\nCALL true\r\n";
  std::ofstream(dir_ / "FAILS.CMD", std::ios::binary) << "@ECHO OFF\r\nCALL false\r\nCALL NESTED\r\n";
  run(GetParam().commands);
  EXPECT_EQ(returnCode_, GetParam().returnCode);
}

// In FailureThenAProgram the code goes to 1 with false, to 0 with true inside RUNS, and NESTED
// leaves it at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnCode,
    ::testing::Values(ReturnCodeCase{"NothingRun", "ECHO x\r\nCALL NESTED\r\n", 0},
                      ReturnCodeCase{"FailureThenEchoesOnly", "CALL false\r\nCALL NESTED\r\nCALL NESTED\r\n", 1},
                      ReturnCodeCase{"FailureThenAProgram", "CALL false\r\nCALL RUNS\r\nCALL NESTED\r\n", 0},
                      ReturnCodeCase{"FailureInANestedFile", "CALL true\r\nCALL FAILS\r\nECHO done\r\n", 1},
                      ReturnCodeCase{"ProgramNotThere", "CALL false\r\nCALL NOSUCH\r\n", 1}),
    [](const auto& test) { return test.param.name; });

struct FailureCase {
  std::string name;
  std::string commands;  // of TEST.CMD, each followed by a line that must not run
  std::string output;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class Failure : public CommandFile, public ::testing::WithParamInterface<FailureCase> {};

// A command that cannot be carried out ends its command file and every file that called
// it, with return code 1, whatever the programs before it returned; no later line runs.
TEST_P(Failure, EndsEveryCommandFileWithReturnCode1) {
  std::ofstream(dir_ / "SELF.CMD", std::ios::binary) << "@ECHO OFF\r\nCALL SELF\r\n";
  std::ofstream(dir_ / "PING.CMD", std::ios::binary) << "CALL PONG\r\nECHO ping not reached\r\n";
  std::ofstream(dir_ / "PONG.CMD", std::ios::binary) << "CALL PING\r\nECHO pong not reached\r\n";
  std::ofstream(dir_ / "INNER.CMD", std::ios::binary) << "CALL NOSUCH\r\nECHO inner not reached\r\n";
  EXPECT_EQ(run("CALL true\r\n" + GetParam().commands + "\r\nECHO not reached\r\nCALL true\r\n"), GetParam().output);
  EXPECT_EQ(returnCode_, 1);
}

const std::string kNested = "command files nested more than 32 deep";

INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    ::testing::Values(
        FailureCase{"NotThere", "CALL NOSUCH", "NOSUCH is not a command file or a program here\n" + stopped("TEST.CMD", "CALL NOSUCH")},
        FailureCase{"NotThereInACalledFile", "CALL INNER",
                    "NOSUCH is not a command file or a program here\n" + stopped("INNER.CMD", "CALL NOSUCH")},
        FailureCase{"NothingToCopy", "COPY C:\\NONE\\*.DLL C:\\",
                    "File not found: C:\\NONE\\*.DLL\n        0 file(s) copied.\n" + stopped("TEST.CMD", "COPY C:\\NONE\\*.DLL C:\\")},
        // The command's own output goes where it is sent; the end of the file is told here.
        FailureCase{"NothingToCopyOutputElsewhere", "COPY C:\\NONE\\*.DLL C:\\ > COPIED.TXT",
                    stopped("TEST.CMD", "COPY C:\\NONE\\*.DLL C:\\ > COPIED.TXT")},
        FailureCase{"CallsItself", "CALL SELF", "SELF.CMD: " + kNested + "\n" + stopped("SELF.CMD", "CALL SELF")},
        FailureCase{"TwoCallEachOther", "CALL PING", "PONG.CMD: " + kNested + "\n" + stopped("PING.CMD", "CALL PONG")},
        FailureCase{"LabelNotThere", "GOTO NOWHERE", "Label NOWHERE not found\n" + stopped("TEST.CMD", "GOTO NOWHERE")}),
    [](const auto& test) { return test.param.name; });

}  // namespace
