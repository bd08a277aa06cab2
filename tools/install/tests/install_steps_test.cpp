// The installer's dialog steps, each on a scratch installation with its answers from
// standard input: the files they write and what they show.
#include <gtest/gtest.h>

#include <iterator>

#include "installation.h"

namespace {

using install::testing::Installation;
using Lines = std::vector<std::string>;

// Compared with text(), which drops trailing blanks, so any padding in the file does not matter
// here.
const Lines kUnable{"@ECHO OFF", "ECHO      *  Unable to continue"};
const std::string kContact = " Please call your RECLENS support contact.";
// Output lines lose at most a carriage return in run(), so a blank line of a prompt is matched by
// its exact width: 4 blanks for the program prompt, 13 for the other two.
const std::string k4(4, ' ');
const std::string k13(13, ' ');
const Lines kProgramPrompt{k4, "Enter subdirectory specified in LIBPATH of your CONFIG.SYS", k4};
const Lines kDllPrompt{k13, "Enter path for DLL's. Sample C:\\CICS120\\OS2DSD",
                       "This path must be pointed to by environment variable CICSWRK", k13};
const Lines kWorkPrompt{k13, "Enter path for work data file. Sample C:\\CICS120\\OS2DSD\\DATA", k13};
const std::string kStartAgain = "     *  Path not valid. You can start from the beginning";
const std::string kTryAgain = "     *  Path not valid. Try again.";

// Taking whole Lines lets a named prompt and a braced list of single messages stand side by side,
// in the order the dialog shows them.
Lines concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(InstallerStart, Rlcmd1WritesTheFourLineStartFileAndRlch6EmptiesTheTemporaryFiles) {
  Installation setup("start");
  // The start file must be replaced, not added to. A step that appended would leave 5 + 4 + 4 = 13
  // lines after the two runs, and the comparison with four would fail.
  setup.write("RLCMD2.CMD", "old\r\nlines\r\nmore\r\nstill\r\nfive\r\n");
  for (int run = 0; run < 2; ++run) EXPECT_EQ(setup.run("RLCMD1").returnCode, 0);
  const Lines expected{"@ECHO OFF", "CALL RLLOGO", "VOL > RLCMD3F.CBL", "CALL RLCH5"};
  EXPECT_EQ(setup.text("RLCMD2.CMD"), expected);
  // Checked on lines(), because text() strips the padding that is the point here: "@ECHO OFF" is 9
  // characters and must be followed by 71 blanks.
  for (const std::string& line : setup.lines("RLCMD2.CMD")) EXPECT_EQ(line.size(), 80u);

  // Gives RLVSM.CBL something to lose, so that a size of 0 below proves it was emptied. RLCMD2.CMD
  // still holds its four lines from RLCMD1 at this point.
  setup.write("RLVSM.CBL", "C:\\DATA\r\n");
  EXPECT_EQ(setup.run("RLCH6").output, Lines{});
  for (const char* name : {"RLCMD3F.CBL", "RLDLL.CBL", "RLVSM.CBL", "RLCMD2.CMD", "RLCMD3.CMD"}) {
    // file_size throws for a missing file, and EXPECT_TRUE lets the loop go on, so this line
    // reports the file's name before the exception ends the test.
    EXPECT_TRUE(std::filesystem::exists(setup.setup() / name)) << name;
    EXPECT_EQ(std::filesystem::file_size(setup.setup() / name), 0u) << name;
  }
}

TEST(DirectoryDialog, WithoutAUsableMarkerItEndsBeforeAskingAnything) {
  Installation setup("marker");
  // A fresh installation has no RLCMD3F.CBL, which is the case for RC=1. The answer is supplied to
  // show that no prompt appears even when input is waiting.
  auto missing = setup.run("RLCH5", {"c:\\x"});
  EXPECT_EQ(missing.output, Lines{"     *  Installation terminated. RC=1." + kContact});
  EXPECT_EQ(missing.returnCode, 1);
  EXPECT_EQ(setup.text("RLCMD2.CMD"), kUnable);
  EXPECT_EQ(setup.text("RLCMD3.CMD"), kUnable);
  // The run has created the marker, with nothing in it. The second half of the test depends on
  // this state, so the two runs cannot be swapped or given separate installations.
  EXPECT_EQ(std::filesystem::file_size(setup.setup() / "RLCMD3F.CBL"), 0u);

  // Empty now: a second start finds it so.
  auto empty = setup.run("RLCH5", {"c:\\x"});
  // The RC in the message tells the causes apart, 1 for a missing marker and 2 for an empty one,
  // while the process returns 1 for both.
  EXPECT_EQ(empty.output, Lines{"     *  Installation terminated. RC=2." + kContact});
  EXPECT_EQ(empty.returnCode, 1);
  EXPECT_EQ(setup.text("RLCMD3.CMD"), kUnable);
}

struct ConfigCase {
  std::string name;
  Lines config;              // C:\CONFIG.SYS, empty for none
  // Written in lower case with forward slashes, although CONFIG.SYS may name the same directory in
  // upper case: C:\OS2\DLL has to find os2/dll.
  Lines directories;         // made on drive C: before the run
  Lines answers;
  Lines output;              // what the dialog shows
  // Also selects the branch of the test: an empty string means the dialog is expected to give up,
  // with return code 1 and no RLVSM.CBL. The notice is then not compared.
  std::string programLine;   // line 4 of RLCMD3.CMD, empty when RLCMD3.CMD is the "unable" file
  Lines notice;              // RLCMD5.CMD
  // Last and with a default, so that a case with nothing to say about probes can leave it out of
  // its braces.
  Lines noProbe = {};        // directories of drive C: that must hold no probe file
};

class DirectoryChoice : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(DirectoryChoice, FindsOrAsksForEachDirectoryAndWritesTheCommandFiles) {
  const ConfigCase& c = GetParam();
  // The name becomes part of the scratch directory, which the constructor clears first. Case names
  // must therefore differ, or two live installations in one process would share a directory.
  Installation setup("dirs-" + c.name);
  // The dialog needs a marker with content; without it every case would end with RC=1 before the
  // first prompt.
  setup.write("RLCMD3F.CBL", "The volume label in drive C is RECLENS.\r\n");
  for (const std::string& directory : c.directories) std::filesystem::create_directories(setup.onC(directory));
  if (!c.config.empty()) {
    // Declared inside the block so that the stream is closed, and its lines are on disk, before
    // the step starts as another process.
    std::ofstream config(setup.onC("CONFIG.SYS"), std::ios::binary);
    for (const std::string& line : c.config) config << line << "\r\n";
  }
  auto run = setup.run("RLCH5", c.answers);
  // The whole output is compared, so a prompt too many, a missing message or a changed order fails
  // the case.
  EXPECT_EQ(run.output, c.output);
  // Not 0 when the dialog gave up: nothing is there to install with.
  EXPECT_EQ(run.returnCode, c.programLine.empty() ? 1 : 0);
  // Nothing is probed in a directory the installation could not use whole.
  EXPECT_FALSE(std::filesystem::exists(setup.onC("RLECI.DLL")));
  for (const std::string& directory : c.noProbe) EXPECT_FALSE(std::filesystem::exists(setup.onC(directory + "/RLECI.DLL"))) << directory;
  // This and the emptied marker hold for both outcomes. A finished dialog also leaves the "unable"
  // text in the start file, and its marker cannot be used for a second run.
  EXPECT_EQ(setup.text("RLCMD2.CMD"), kUnable);
  EXPECT_EQ(std::filesystem::file_size(setup.setup() / "RLCMD3F.CBL"), 0u);
  const Lines install = setup.text("RLCMD3.CMD");
  if (c.programLine.empty()) {
    EXPECT_EQ(install, kUnable);
    EXPECT_FALSE(std::filesystem::exists(setup.setup() / "RLVSM.CBL"));
    return;
  }
  // ASSERT, not EXPECT: the next line indexes the vector, and a shorter file must stop the test
  // first.
  ASSERT_EQ(install.size(), 33u);
  EXPECT_EQ(install[3], c.programLine);
  // The notice depends on where the program directory came from: three lines naming it when it was
  // found in LIBPATH, "@ECHO OFF" twice when it was typed.
  EXPECT_EQ(setup.text("RLCMD5.CMD"), c.notice);
}

// What the dialog shows once the program directory is settled and the next two answers are
// accepted at once. It must stay below the prompts it copies, since objects in one file are
// initialized in the order of their definitions.
const Lines kDirectoriesAnswered = concat({kDllPrompt, kWorkPrompt, {k13, "     *  Please wait."}});

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryChoice,
    ::testing::Values(
        // The last entry first; "." never.
        ConfigCase{"libpath",
                   {"rem set x", "libpath=.;c:\\os2\\dll;c:\\cics\\dll;", "LIBPATH=C:\\LATER"},
                   {"os2/dll", "cics/dll", "dll", "data", "later"},
                   {"c:\\dll", "c:\\data"},
                   kDirectoriesAnswered,
                   "COPY RLECI.DLL C:\\CICS\\DLL\\*.*  > RLRESP",
                   {"@ECHO OFF", "ECHO *  File RLECI.DLL has been put in C:\\CICS\\DLL",
                    "ECHO * You can move it to any directory specified in LIBPATH of CONFIG.SYS"}},
        ConfigCase{"backslash",
                   {"LIBPATH=C:\\OS2\\DLL\\;C:\\NONE"},
                   {"os2/dll", "dll", "data"},
                   {"c:\\dll", "c:\\data"},
                   kDirectoriesAnswered,
                   "COPY RLECI.DLL C:\\OS2\\DLL\\*.*  > RLRESP",
                   {"@ECHO OFF", "ECHO *  File RLECI.DLL has been put in C:\\OS2\\DLL",
                    "ECHO * You can move it to any directory specified in LIBPATH of CONFIG.SYS"}},
        // An empty entry names no directory, not the root of the drive.
        ConfigCase{"empty-entry",
                   {"LIBPATH=C:\\A;;C:\\B"},
                   {"mydir", "dll", "data"},
                   {"c:\\mydir", "c:\\dll", "c:\\data"},
                   concat({kProgramPrompt, kDirectoriesAnswered}),
                   "COPY RLECI.DLL C:\\MYDIR\\*.*  > RLRESP",
                   {"@ECHO OFF", "@ECHO OFF"}},
        // Entries are taken trimmed and whole: one longer than its 30 characters is passed
        // over, not cut to a directory that may exist.
        ConfigCase{"trimmed-entries",
                   {"LIBPATH=C:\\LIB; C:\\SPACED ;C:\\" + std::string(28, 'L')},
                   {"lib", "spaced", std::string(27, 'l'), "dll", "data"},
                   {"c:\\dll", "c:\\data"},
                   concat({{"     *  LIBPATH entry passed over: C:\\" + std::string(28, 'L')}, kDirectoriesAnswered}),
                   "COPY RLECI.DLL C:\\SPACED\\*.*  > RLRESP",
                   {"@ECHO OFF", "ECHO *  File RLECI.DLL has been put in C:\\SPACED",
                    "ECHO * You can move it to any directory specified in LIBPATH of CONFIG.SYS"},
                   {std::string(27, 'l')}},
        ConfigCase{"inner-blank",
                   {"LIBPATH=C:\\MY DIR"},
                   {"my", "my dir", "mydir", "dll", "data"},
                   {"c:\\mydir", "c:\\dll", "c:\\data"},
                   concat({{"     *  LIBPATH entry passed over: C:\\MY DIR"}, kProgramPrompt, kDirectoriesAnswered}),
                   "COPY RLECI.DLL C:\\MYDIR\\*.*  > RLRESP",
                   {"@ECHO OFF", "@ECHO OFF"},
                   {"my", "my dir"}},
        // A directory longer than the command files and the probe file can hold whole
        // (41, 55 and 41 characters) is refused before anything is created in it, and
        // asked for again.
        ConfigCase{"too-long",
                   {},
                   {std::string(39, 'p'), "mydir", std::string(55, 'd'), "dll", std::string(39, 'w'), "data"},
                   {"c:\\" + std::string(39, 'p'), "c:\\mydir", "c:\\" + std::string(55, 'd'), "c:\\dll",
                    "c:\\" + std::string(39, 'w'), "c:\\data"},
                   concat({kProgramPrompt, {"     *  Path longer than 41 characters.", kTryAgain}, kDllPrompt,
                           {"     *  Path longer than 55 characters.", kTryAgain}, kWorkPrompt,
                           {"     *  Path longer than 41 characters.", kTryAgain, k13, "     *  Please wait."}}),
                   "COPY RLECI.DLL C:\\MYDIR\\*.*  > RLRESP",
                   {"@ECHO OFF", "@ECHO OFF"},
                   {std::string(39, 'p'), std::string(55, 'd'), std::string(39, 'w')}},
        // REM anywhere passes a line over; the program directory is then typed, after a
        // blank answer and one that names no directory.
        ConfigCase{"typed",
                   {"REM LIBPATH=C:\\X", "SET LIBPATH=C:\\REMOTE"},
                   {"x", "remote", "mydir", "dll", "data"},
                   {"", "c:\\nothere", "   c:\\mydir  notes", "c:\\dll", "c:\\data"},
                   concat({kProgramPrompt, {kProgramPrompt[1], kTryAgain}, kDirectoriesAnswered}),
                   "COPY RLECI.DLL C:\\MYDIR\\*.*  > RLRESP",
                   {"@ECHO OFF", "@ECHO OFF"}},
        ConfigCase{"no-config",
                   {},
                   {},
                   {"", "", ""},
                   concat({kProgramPrompt, {kProgramPrompt[1], kProgramPrompt[1], kStartAgain}}),
                   "",
                   {}},
        ConfigCase{"dll-blank",
                   {"LIBPATH=C:\\LIB"},
                   {"lib"},
                   {"", "", ""},
                   concat({kDllPrompt, {"Enter path for DLL's", "Enter path for DLL's", kStartAgain}}),
                   "",
                   {}},
        ConfigCase{"work-failing",
                   {"LIBPATH=C:\\LIB"},
                   {"lib", "dll"},
                   {"c:\\dll", "", "d:\\nodrive", ""},
                   concat({kDllPrompt, kWorkPrompt,
                           {"Enter path for work data file", kTryAgain, "Enter path for work data file", kStartAgain}}),
                   "",
                   {}}),
    [](const auto& test) {
      std::string name = test.param.name;
      // GoogleTest does not accept a hyphen in a parameter name, so "empty-entry" runs as
      // "emptyentry". Names must still differ once their hyphens are gone.
      std::erase(name, '-');
      return name;
    });

// Only a directory on a drive is one the server and the tools find again: one without a
// drive would lie in the installation directory.
TEST(DirectoryDialog, ADirectoryWithoutADriveIsRefusedAndAskedForAgain) {
  Installation setup("no-drive");
  setup.write("RLCMD3F.CBL", "label\r\n");
  for (const char* directory : {"mydir", "dll", "data"}) std::filesystem::create_directories(setup.onC(directory));
  // These exist in the step's current directory, so both names would resolve if taken as relative
  // paths. The refusal can then come from the missing drive alone, not from a missing directory.
  for (const char* directory : {"RLPGM", "RLDATA"}) std::filesystem::create_directories(setup.setup() / directory);
  std::ofstream(setup.onC("CONFIG.SYS"), std::ios::binary) << "LIBPATH=.;RLPGM\r\n";
  // In order: refused, program directory, DLL directory, refused, work directory. A leading
  // backslash, as in \rldata, does not count as a drive.
  auto run = setup.run("RLCH5", {"rlpgm", "c:\\mydir", "c:\\dll", "\\rldata", "c:\\data"});
  const std::string refused = "     *  Path without a drive (such as C:\\RECLENS).";
  EXPECT_EQ(run.output, concat({{"     *  LIBPATH entry passed over: RLPGM"}, kProgramPrompt, {refused, kTryAgain},
                                kDllPrompt, kWorkPrompt, {refused, kTryAgain, k13, "     *  Please wait."}}));
  EXPECT_EQ(run.returnCode, 0);
  EXPECT_EQ(setup.text("RLCMD3.CMD").at(3), "COPY RLECI.DLL C:\\MYDIR\\*.*  > RLRESP");
  EXPECT_EQ(setup.text("RLVSM.CBL"), Lines{"C:\\DATA"});
  // Still empty, so the refusal came before any probe file could be left in them.
  for (const char* directory : {"RLPGM", "RLDATA"}) EXPECT_TRUE(std::filesystem::is_empty(setup.setup() / directory));
}

// Each directory is proved by a file of the dialog's own, made only where no file bears
// its name and removed again: a library installed earlier is never touched, however the
// dialog ends.
TEST(DirectoryDialog, ADialogGivenUpLeavesAnInstalledLibraryByteForByte) {
  struct Case {
    std::string name;
    std::string config;  // C:\CONFIG.SYS, empty for none
    Lines answers;
  };
  // Three points of giving up with the library's directory already accepted: at the DLL path after
  // a typed program directory, at the DLL path with no answers at all, and at the work path. In
  // the last case the same directory serves for both programs and DLLs. With no answers the step
  // meets the end of its input and does not wait.
  for (const Case& c : {Case{"typed", "", {"C:\\RLPGM", "c:\\nothere", "c:\\nothere", "c:\\nothere"}},
                        Case{"from-config", "LIBPATH=.;C:\\RLPGM\r\n", {}},
                        Case{"work-given-up", "LIBPATH=C:\\RLPGM\r\n", {"c:\\rlpgm", "", "", ""}}}) {
    Installation setup("probe-" + c.name);
    setup.write("RLCMD3F.CBL", "label\r\n");
    std::filesystem::create_directories(setup.onC("rlpgm"));
    // Put together in pieces because one literal would end at the zero byte when turned into a
    // string, and "\x7f" directly followed by E would be read as a longer hexadecimal escape.
    const std::string library = std::string("installed library ") + '\0' + "\x7f" + "ELF";
    std::ofstream(setup.onC("rlpgm/RLECI.DLL"), std::ios::binary) << library;
    if (!c.config.empty()) std::ofstream(setup.onC("CONFIG.SYS"), std::ios::binary) << c.config;
    auto run = setup.run("RLCH5", c.answers);
    EXPECT_EQ(run.returnCode, 1) << c.name;
    std::ifstream kept(setup.onC("rlpgm/RLECI.DLL"), std::ios::binary);
    // The stream buffer iterators deliver each byte as it is, blanks and the zero byte included,
    // which formatted reading would not.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), library) << c.name;
    std::vector<std::string> there;
    for (const auto& entry : std::filesystem::directory_iterator(setup.onC("rlpgm")))
      there.push_back(entry.path().filename().string());
    // Comparing the full listing catches a leftover under any name. With one expected entry the
    // unspecified order of directory_iterator does not matter.
    EXPECT_EQ(there, Lines{"RLECI.DLL"}) << c.name << ": no probe file is left";
  }
}

TEST(DirectoryDialog, AnInstallCommandFileThatCannotBeWrittenEndsTheInstallation) {
  Installation setup("no-install-file");
  setup.write("RLCMD3F.CBL", "label\r\n");
  for (const char* directory : {"lib", "dll", "data"}) std::filesystem::create_directories(setup.onC(directory));
  // A directory under the file's name makes opening it for writing fail for every user; removed
  // write permission would not stop root.
  std::filesystem::create_directory(setup.setup() / "RLCMD3.CMD");
  auto run = setup.run("RLCH5", {"c:\\lib", "c:\\dll", "c:\\data"});
  // All three answers are valid, so the dialog gets as far as writing the install file, and the
  // termination message comes last.
  EXPECT_EQ(run.output.back(), "     *  Installation terminated. RC=3." + kContact);
  EXPECT_EQ(run.returnCode, 1);
  EXPECT_EQ(setup.text("RLCMD2.CMD"), kUnable);
  EXPECT_EQ(std::filesystem::file_size(setup.setup() / "RLCMD3F.CBL"), 0u);
  // The work directory had been accepted, yet it must not be recorded when there is no install
  // file to go with it.
  EXPECT_FALSE(std::filesystem::exists(setup.setup() / "RLVSM.CBL"));
}

TEST(DirectoryDialog, TheInstallCommandFileNamesTheCheckedDirectories) {
  Installation setup("install-file");
  setup.write("RLCMD3F.CBL", "label\r\n");
  for (const char* directory : {"mydir", "cics120/os2dsd", "data"}) std::filesystem::create_directories(setup.onC(directory));
  // Leading blanks and words after the path are part of the test: the path ends at the first blank
  // after it, and the rest shows up again in RLVSM.CBL below.
  setup.run("RLCH5", {"c:\\mydir", "c:\\cics120\\os2dsd", "  c:\\data  as typed"});
  const Lines install = setup.text("RLCMD3.CMD");
  ASSERT_EQ(install.size(), 33u);
  // A probe file the dialog could not remove is removed.
  EXPECT_EQ(install[1], "DEL C:\\DATA\\RLCH5.TMP > RLRESP");
  EXPECT_EQ(install[2], "DEL C:\\CICS120\\OS2DSD\\RLCH5.TMP > RLRESP");
  // Built from the first word alone: "as typed" must not reach a command. This line and the
  // message at index 14 keep an existing work file from being overwritten.
  EXPECT_EQ(install[9], "IF EXIST C:\\DATA\\RLFILE.VSM GOTO NEXT1");
  EXPECT_EQ(install[14], "ECHO * C:\\DATA\\RLFILE.VSM exist. Not rewritten");
  EXPECT_EQ(install[18], "COPY   *SLAY.* C:\\CICS120\\OS2DSD\\*.*");
  // The mapsets go with the programs.
  EXPECT_EQ(Lines(install.begin() + 21, install.begin() + 27),
            (Lines{"COPY RLF*.DLL C:\\CICS120\\OS2DSD\\*.*", "COPY RLENS*.DLL C:\\CICS120\\OS2DSD\\*.*",
                   "COPY RLN*.DLL C:\\CICS120\\OS2DSD\\*.*", "COPY DAY*.DLL C:\\CICS120\\OS2DSD\\*.*",
                   "COPY RLMAPM*.DLL C:\\CICS120\\OS2DSD\\*.*", "COPY RLPR*M.DLL C:\\CICS120\\OS2DSD\\*.*"}));
  EXPECT_EQ(install[29], "CALL RLCH7");
  // The directories as checked: first word upper-cased, the rest as typed.
  EXPECT_EQ(setup.text("RLDLL.CBL"), Lines{"C:\\CICS120\\OS2DSD"});
  // Unlike the commands above, this file keeps the words after the path, with the two blanks
  // between them; the leading blanks are gone.
  EXPECT_EQ(setup.text("RLVSM.CBL"), Lines{"C:\\DATA  as typed"});
  for (const char* directory : {"mydir", "cics120/os2dsd", "data"})
    EXPECT_TRUE(std::filesystem::is_empty(setup.onC(directory))) << directory << ": the probe file is removed";
}

}  // namespace
