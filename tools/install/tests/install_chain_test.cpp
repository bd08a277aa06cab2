// The installer's steps that reach the server (the server check RLCH4 and the resource
// load RLCH7), and one whole installation run through the command-file runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "control/control_file_setup.h"
#include "control/testing/control_file_server.h"
#include "files/data_set.h"
#include "formats/control_file.h"
#include "files/file_table.h"
#include "install/install_files.h"
#include "install/load_record.h"
#include "installation.h"
#include "os/command_file.h"

namespace {

using install::loadRecord;
using install::testing::Installation;
using install::testing::StepRun;
using Lines = std::vector<std::string>;
using L = install::ResourceLoadRecord;
using E = files::FileTableEntry;
namespace fs = std::filesystem;

// Keeps the server and installation of one test apart from those of another. GoogleTest sets the
// current test before it constructs the fixture, so the fixture's constructor may call this;
// outside a running test current_test_info() is null.
std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// The server itself keeps running: only the socket setting points to a path where nothing listens,
// so a tool given these settings gets no answer.
std::vector<std::string> serverDown(const control::testing::ControlFileServer& server) {
  std::vector<std::string> settings = server.toolEnvironment();
  settings.push_back("RECLENS_ECI_SOCKET=" + (server.workDirectory() / "no-server.sock").string());
  return settings;
}

Lines concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Ends each record with CR LF, the last one too; no records give an empty file, which RLCH7
// accepts as a load with nothing to do.
std::string loadFile(const Lines& records) {
  std::string content;
  for (const std::string& record : records) content += record + "\r\n";
  return content;
}

// The fixture's server already has a CUSTK, so loading this definition replaces an entry, while
// the control file's definition is new to the table.
const files::FileDefinition kCustomers{.name = "CUSTK", .dataSetName = "C:\\DATA\\CUSTK.VSM", .keyPosition = 1,
                                       .keyLength = 6, .maxRecordLength = 80};

// The key stored in the load record is built from the same name and group as the encoded entry.
// The two must agree, since the driver refuses a record whose key differs from the one it is
// written under.
std::string definitionRecord(const files::FileDefinition& definition) {
  return loadRecord(std::string(E::kTable), files::entryKey(definition.name, definition.group),
                    files::encodeEntry(definition), E::kKeyLength);
}

// Gives each test a running server with one CUSTK record and an installation directory of its own.
// Tools run through setup_ and reach the server only by the settings passed to them, so a test
// chooses per run whether the server answers.
class ServerSteps : public ::testing::Test {
 protected:
  ServerSteps() : server_("install-" + testName()), setup_(testName()) {}
  void SetUp() override {
    server_.world().define({.name = "CUSTK", .keyPosition = 1, .keyLength = 6, .maxRecordLength = 80});
    server_.world().add("CUSTK", {"000001JONES"});
    server_.start();
  }
  // Reads the table's file directly, not through the server, so it shows what is stored there.
  // Tests stop the server before they read the outcome of a run. An absent entry gives an empty
  // optional.
  std::optional<std::string> tableEntry(const std::string& fileName) {
    return files::DataSet(server_.workDirectory() / "tables" / "FAACTFTB.db")
        .get(files::entryKey(fileName, "RECLENS"));
  }

  control::testing::ControlFileServer server_;
  Installation setup_;
};

// Covers three states in turn: a server that answers, none that answers, and one that refuses the
// call. Only the first may leave RLCMD3.CMD as it was, because the check stops an installation by
// overwriting the command file being run.
TEST_F(ServerSteps, TheServerCheckStopsTheInstallationOnlyWhenNoServerAnswers) {
  setup_.write("RLCMD3.CMD", "@ECHO OFF\r\nCALL RLCH4\r\n");
  auto up = setup_.run("RLCH4", {}, server_.toolEnvironment());
  EXPECT_EQ(up.output, Lines{});
  // A process exit status keeps eight bits, so a return code of -7 is seen as 249.
  EXPECT_EQ(up.returnCode, 256 - 7);  // the closing call's: no program bears the name
  EXPECT_EQ(setup_.lines("RLCMD3.CMD"), (Lines{"@ECHO OFF", "CALL RLCH4"}));

  auto down = setup_.run("RLCH4", {}, serverDown(server_));
  EXPECT_EQ(down.output, (Lines{"No CICS. Bring CICS up then start installation again",
                                "     *  Installation terminated"}));
  EXPECT_EQ(down.returnCode, 256 - 3);
  // One harmless ECHO line is left in place of the commands, so nothing that followed the check
  // can still run.
  EXPECT_EQ(setup_.text("RLCMD3.CMD"), Lines{"ECHO      *  Unable to continue"});

  // A server that refuses the call is one in error.
  std::vector<std::string> refused = server_.toolEnvironment();
  refused.push_back("RECLENS_ECI_PASSWORD=WRONG");
  // The previous run replaced this file. Without writing it afresh, the last expectation would
  // hold even if the check left the file alone.
  setup_.write("RLCMD3.CMD", "@ECHO OFF\r\n");
  auto inError = setup_.run("RLCH4", {}, refused);
  EXPECT_EQ(inError.output, (Lines{"CICS in error. Bring CICS down then up, start installation again",
                                   "     *  Installation terminated"}));
  EXPECT_EQ(setup_.text("RLCMD3.CMD"), Lines{"ECHO      *  Unable to continue"});
}

TEST_F(ServerSteps, TheLoadDeletesAndWritesEachRecordAndCommitsTheRunAtItsClose) {
  const std::string controlKey = files::entryKey("RLFILE", "RECLENS");
  const std::string customersKey = files::entryKey("CUSTK", "RECLENS");
  // Only the first word of the line counts, so the typed notes are dropped and the data-set path
  // becomes C:\RL\WORK\RLFILE.VSM.
  setup_.write("RLVSM.CBL", install::fitted("C:\\RL\\WORK  typed notes") + "\r\n");
  // The load refuses the control file's definition unless this file exists, so it has to be made
  // before the run.
  files::DataSet::create(setup_.onC("rl/work/RLFILE.VSM"));
  setup_.write("RLRDOFL.CBL",
               loadFile({definitionRecord(control::controlFileDefinition()), definitionRecord(kCustomers)}));
  auto run = setup_.run("RLCH7", {}, server_.toolEnvironment());
  // A file-table key has 21 characters: 1 for the type, 8 for the name, 4 blanks and 8 for the
  // group. The load record's key field has 50, which leaves 29 blanks wherever the whole key is
  // shown.
  const std::string padded = std::string(50 - 21, ' ');
  EXPECT_EQ(run.output, (Lines{"Successful  write FAACTFTB " + controlKey + padded,
                               "Successful  write FAACTFTB " + customersKey + padded}));
  EXPECT_EQ(run.returnCode, 0);
  // The delete of a new entry answers 13 and is only logged; the write's status decides whether a
  // record counts as loaded. The WRITE lines cut the key to 22 characters, its 21 and one blank,
  // hence two blanks before STATUS.
  EXPECT_EQ(setup_.text("RLLOGFL.CBL"),
            (Lines{"DELETE " + controlKey + padded + " RETCODE=13",
                   "WRITE FAACTFTB " + controlKey + "  STATUS=NORMAL",
                   "DELETE " + customersKey + padded + " RETCODE=00",
                   "WRITE FAACTFTB " + customersKey + "  STATUS=NORMAL"}));
  server_.stop();
  const auto control = tableEntry("RLFILE");
  ASSERT_TRUE(control);
  // Only the control file's definition has its data-set name replaced by the path in the work
  // directory; the CUSTK entry keeps the name it came with.
  EXPECT_EQ(files::decodeEntry(*control)->dataSetName, "C:\\RL\\WORK\\RLFILE.VSM");
  EXPECT_EQ(files::decodeEntry(*tableEntry("CUSTK"))->dataSetName, "C:\\DATA\\CUSTK.VSM");
}

// The first word ends at the first blank, so here it is empty and the path becomes \RLFILE.VSM.
// The line is not refused as blank, since text follows the space.
TEST_F(ServerSteps, AWorkDirectoryLineStartingWithASpaceGivesTheDataSetInTheRoot) {
  setup_.write("RLVSM.CBL", " C:\\WORK\r\n");
  files::DataSet::create(setup_.onC("RLFILE.VSM"));
  setup_.write("RLRDOFL.CBL", loadFile({definitionRecord(control::controlFileDefinition())}));
  EXPECT_EQ(setup_.run("RLCH7", {}, server_.toolEnvironment()).returnCode, 0);
  server_.stop();
  ASSERT_TRUE(tableEntry("RLFILE"));
  EXPECT_EQ(files::decodeEntry(*tableEntry("RLFILE"))->dataSetName, "\\RLFILE.VSM");
}

// The key's inner blanks stay and only trailing ones are dropped: FRLFILE is followed by 2 blanks
// of name padding and the 4 before the group.
const std::string kControlNotLoaded = "FAACTFTB FRLFILE      RECLENS NOT LOADED: ";
const std::string kNothingLoaded = "NOTHING LOADED: THE TABLES ARE LEFT AS THEY WERE";

struct FailureCase {
  std::string name;
  std::string workLine;  // RLVSM.CBL's first line; "-" for no file
  std::string dataSet;   // made on drive C: before the run; empty for none
  bool refusedRecord;    // a record the driver refuses follows the control file's definition
  Lines output;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter;
// otherwise a failure would show the struct as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class LoadFailure : public ServerSteps, public ::testing::WithParamInterface<FailureCase> {};

// A definition that cannot be loaded as it is, or that the driver refuses, is named with
// its reason; the run ends with a code other than 0 and leaves the tables as they were.
TEST_P(LoadFailure, IsNamedAndLeavesTheTablesAsTheyWere) {
  const FailureCase& c = GetParam();
  if (c.workLine != "-") setup_.write("RLVSM.CBL", c.workLine + "\r\n");
  if (!c.dataSet.empty()) files::DataSet::create(setup_.onC(c.dataSet));
  Lines records{definitionRecord(control::controlFileDefinition())};
  // A record whose key is not the one it is loaded under.
  if (c.refusedRecord) records.push_back(loadRecord("CUSTK", "999999", "000001AGAIN", 6));
  setup_.write("RLRDOFL.CBL", loadFile(records));
  // Taken before the run, because CUSTK has an entry from the start: the test has to prove it
  // unchanged, not absent.
  const auto customersBefore = tableEntry("CUSTK");
  auto run = setup_.run("RLCH7", {}, server_.toolEnvironment());
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.returnCode, 1);
  server_.stop();
  // In the RefusedWrite case this entry was written successfully before the second record failed.
  // It must be gone all the same, because the run ends without the closing call that commits it.
  EXPECT_FALSE(tableEntry("RLFILE"));
  EXPECT_EQ(tableEntry("CUSTK"), customersBefore);
  EXPECT_EQ(files::DataSet(server_.workDirectory() / "data" / "CUSTK.VSM").get("999999"), std::nullopt);
}

// In the first four cases the definition is turned down before any request is made; only
// RefusedWrite reaches the driver. PathTooLong builds 3 + 41 + 11 = 55 characters. Status 16 has
// no name in RLCH7's texts and is shown as digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailure,
    ::testing::Values(
        FailureCase{"NoWorkFile", "-", "", false,
                    {kControlNotLoaded + "NO WORK-DATA DIRECTORY IN RLVSM.CBL", kNothingLoaded}},
        FailureCase{"BlankWorkLine", "    ", "", false,
                    {kControlNotLoaded + "NO WORK-DATA DIRECTORY IN RLVSM.CBL", kNothingLoaded}},
        // A path the file table cannot hold whole is not stored cut.
        FailureCase{"PathTooLong", "C:\\" + std::string(41, 'W'), "", false,
                    {kControlNotLoaded + "DATA SET PATH TOO LONG: C:\\" + std::string(41, 'W') + "\\RLFILE.VSM",
                     kNothingLoaded}},
        // The medium held no RLFILE.VSM, so none was copied.
        FailureCase{"NoDataSet", "C:\\RL\\DATA", "", false,
                    {kControlNotLoaded + "DATA SET C:\\RL\\DATA\\RLFILE.VSM DOES NOT EXIST", kNothingLoaded}},
        FailureCase{"RefusedWrite", "C:\\RL\\DATA", "rl/data/RLFILE.VSM", true,
                    {"Successful  write FAACTFTB " + files::entryKey("RLFILE", "RECLENS") + std::string(29, ' '),
                     "CUSTK 999999 NOT LOADED: WRITE STATUS=16", kNothingLoaded}}),
    [](const auto& test) { return test.param.name; });

TEST_F(ServerSteps, AnEmptyLoadMakesOnlyTheClosingCallAndAFailedCallEndsTheRun) {
  setup_.write("RLRDOFL.CBL", "");
  auto empty = setup_.run("RLCH7", {}, server_.toolEnvironment());
  EXPECT_EQ(empty.output, Lines{});
  EXPECT_EQ(empty.returnCode, 0);
  EXPECT_TRUE(fs::exists(setup_.setup() / "RLLOGFL.CBL"));
  // The log is created before the first record is read, so it exists even though nothing was
  // logged.
  EXPECT_EQ(setup_.lines("RLLOGFL.CBL"), Lines{});

  setup_.write("RLRDOFL.CBL", loadFile({definitionRecord(kCustomers)}));
  auto down = setup_.run("RLCH7", {}, serverDown(server_));
  // No program ran, so the abend code is four blanks. The run ends at the first failed call,
  // without the closing call, and returns that call's code.
  EXPECT_EQ(down.output, Lines{"ABEND-CODE=    ;ERROR-ID=-03;"});
  EXPECT_EQ(down.returnCode, 256 - 3);

  fs::remove(setup_.setup() / "RLLOGFL.CBL");
  // A directory under the log's name makes opening the log fail.
  fs::create_directory(setup_.setup() / "RLLOGFL.CBL");
  auto noLog = setup_.run("RLCH7", {}, server_.toolEnvironment());
  EXPECT_EQ(noLog.output, Lines{"OPEN OUT-STATUS=30;"});
  EXPECT_EQ(noLog.returnCode, 1);
  // The load file is opened before the log, so its absence is reported first although the log
  // still cannot be opened.
  fs::remove(setup_.setup() / "RLRDOFL.CBL");
  auto noLoad = setup_.run("RLCH7", {}, server_.toolEnvironment());
  EXPECT_EQ(noLoad.output, Lines{"OPEN IN-STATUS=35;"});
  EXPECT_EQ(noLoad.returnCode, 1);
}

}  // namespace

namespace {

bool holds(const Lines& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// An installation into a running server's work directory, as the outer script starts it:
// drive C: is the server's data directory, C:\CONFIG.SYS names C:\LIBS in its LIBPATH,
// and the installation directory holds a medium made from this build.
class MediumInstallation {
 public:
  explicit MediumInstallation(const std::string& name)
      : server_("install-" + name), setup_(name, server_.workDirectory() / "data") {
    server_.start();
    for (const char* directory : {"libs", "rl/dll", "rl/data"}) fs::create_directories(driveC() / directory);
    std::ofstream(driveC() / "CONFIG.SYS") << "LIBPATH=.;C:\\LIBS;\r\n";
    made_ = setup_.run("rlmedium", {}, {}, {medium().string()}).returnCode;
  }
  control::testing::ControlFileServer& server() { return server_; }
  const Installation& setup() const { return setup_; }
  fs::path medium() const { return setup_.setup(); }
  const fs::path& driveC() const { return setup_.driveC(); }
  int madeReturnCode() const { return made_; }

  // RLCMD1 and RLCMD2.CMD, with the DLL and work-data directories answered.
  StepRun dialog() const {
    EXPECT_EQ(setup_.run("RLCMD1").returnCode, 0);
    return setup_.run("rlcmd", {"c:\\rl\\dll", "c:\\rl\\data"}, {}, {"RLCMD2"});
  }
  // What the installation's steps need to reach the server and to find RLECI where the
  // installation puts it.
  std::vector<std::string> settings() const {
    std::vector<std::string> settings = server_.toolEnvironment();
    settings.push_back("LIBPATH=" + (driveC() / "libs").string());
    return settings;
  }
  StepRun install(std::vector<std::string> more = {}) const {
    std::vector<std::string> all = settings();
    all.insert(all.end(), more.begin(), more.end());
    return setup_.run("rlcmd", {}, all, {"RLCMD3"});
  }
  std::optional<std::string> controlFileEntry() const {
    return files::DataSet(server_.workDirectory() / "tables" / "FAACTFTB.db").get(files::entryKey("RLFILE", "RECLENS"));
  }

 private:
  control::testing::ControlFileServer server_;
  Installation setup_;
  int made_ = -1;
};

// One installation as the outer script runs it: RLCMD1, RLCMD2.CMD with the dialog's
// answers, RLCMD3.CMD, RLCH6; into a server that then serves the control file it defined.
TEST(InstallationRun, InstallsIntoAWorkDirectoryAndLoadsADefinitionTheServerServes) {
  MediumInstallation installation("run");
  const Installation& setup = installation.setup();
  control::testing::ControlFileServer& server = installation.server();
  const fs::path& driveC = installation.driveC();

  // The installation medium, made from this build.
  const fs::path medium = installation.medium();
  EXPECT_EQ(installation.madeReturnCode(), 0);
  const std::vector<std::string> libraries{"RLECI.DLL",  "RLFDRV.DLL",  "RLFAADRV.DLL", "RLENS0.DLL", "RLENSF.DLL",
                                           "RLN001.DLL", "DAYCNT.DLL",  "RLMAPM0.DLL",  "RLMAPMC.DLL",
                                           "RLPR11M.DLL", "RLPR12M.DLL"};
  for (const std::string& name : libraries) EXPECT_TRUE(fs::exists(medium / name)) << name;
  EXPECT_TRUE(fs::exists(medium / "RLNSLAY"));
  EXPECT_FALSE(fs::exists(medium / "TSTPGMA.DLL")) << "only what the installed system loads";
  const std::string key = formats::fieldRecordKey("CUST", 1);
  const std::string record = install::fitted(key + "01 CUSTOMER-RECORD", 150);
  files::DataSet(medium / "RLFILE.VSM").put(key, record);

  auto dialog = installation.dialog();
  EXPECT_EQ(dialog.returnCode, 0);
  EXPECT_EQ(dialog.output.front(), "*  RECLENS installation") << "the medium's logo";
  EXPECT_EQ(dialog.output.back(), "     *  Please wait.");
  EXPECT_EQ(setup.text("RLCMD5.CMD").at(1), "ECHO *  File RLECI.DLL has been put in C:\\LIBS");

  // With no server the check replaces the running command file: nothing is copied.
  const Lines install = setup.lines("RLCMD3.CMD");
  auto stopped = installation.install({"RECLENS_ECI_SOCKET=" + (server.workDirectory() / "none.sock").string()});
  EXPECT_NE(stopped.returnCode, 0);
  EXPECT_EQ(stopped.output, (Lines{"No CICS. Bring CICS up then start installation again",
                                   "     *  Installation terminated"}));
  EXPECT_FALSE(fs::exists(driveC / "rl/data/RLFILE.VSM"));

  {
    std::ofstream again(medium / "RLCMD3.CMD", std::ios::binary);
    for (const std::string& line : install) again << line << "\r\n";
  }
  auto run = installation.install();
  EXPECT_EQ(run.returnCode, 0);
  const Lines& shown = run.output;
  EXPECT_TRUE(holds(shown, "*  Copying files"));
  EXPECT_TRUE(holds(shown, "Successful  write FAACTFTB " + files::entryKey("RLFILE", "RECLENS") + std::string(29, ' ')));
  EXPECT_EQ(shown.back(), "*  RECLENS installation ended");
  for (const std::string& line : concat({dialog.output, shown}))
    EXPECT_EQ(line.find("not a command file or a program"), std::string::npos) << line;
  EXPECT_FALSE(holds(shown, "No CICS. Bring CICS up then start installation again"));
  EXPECT_TRUE(fs::exists(driveC / "libs/RLECI.DLL"));
  EXPECT_GT(fs::file_size(driveC / "libs/RLECI.DLL"), 0u);
  for (const char* probe : {"rl/data/RLECI.DLL", "rl/data/RLCH5.TMP", "rl/dll/RLCH5.TMP", "libs/RLCH5.TMP"})
    EXPECT_FALSE(fs::exists(driveC / probe)) << probe << ": no probe file is left";
  EXPECT_TRUE(fs::exists(driveC / "rl/data/RLFILE.VSM"));
  EXPECT_TRUE(fs::exists(driveC / "rl/dll/RLNSLAY")) << "the preprocessor, a file without an extension";
  // RLECI.DLL goes to the program directory alone; the rest to the DLL directory.
  for (const std::string& name : libraries)
    EXPECT_TRUE(name == "RLECI.DLL" || fs::exists(driveC / "rl/dll" / name)) << name;
  EXPECT_TRUE(fs::exists(medium / "RLRESP"));

  // A second run keeps the control file's data set.
  auto second = installation.install();
  EXPECT_TRUE(holds(second.output, "* C:\\RL\\DATA\\RLFILE.VSM exist. Not rewritten"));

  // From a medium without RLFILE.VSM the installation says so and ends not 0 before
  // anything is loaded; the file table keeps what it had.
  const auto tableBefore = installation.controlFileEntry();
  fs::remove(medium / "RLFILE.VSM");
  fs::remove(driveC / "rl/data/RLFILE.VSM");
  auto withoutDataSet = installation.install();
  EXPECT_NE(withoutDataSet.returnCode, 0);
  for (const std::string& line :
       {std::string("File not found: *LFILE.VSM"),
        std::string("RLCMD3.CMD stopped after a command that failed: COPY *LFILE.VSM C:\\RL\\DATA\\*.*")})
    EXPECT_TRUE(holds(withoutDataSet.output, line)) << line;
  EXPECT_EQ(installation.controlFileEntry(), tableBefore);
  files::DataSet::create(driveC / "rl/data/RLFILE.VSM");
  files::DataSet(driveC / "rl/data/RLFILE.VSM").put(key, record);

  EXPECT_EQ(setup.run("RLCH6").returnCode, 0);
  EXPECT_EQ(fs::file_size(medium / "RLCMD3.CMD"), 0u);

  // The server installs the loaded definition when it starts, and serves its data set.
  server.stop();
  server.start();
  control::testing::ToolProcess client(std::string(RECLENS_BINARY_DIR) + "/bin/rlfdrv_client",
                                       {"RLFAADRV", "8400"}, server.toolEnvironment());
  EXPECT_EQ(client.call("READ|" + key + "| E   |150|25||RLFILE"),
            "rc=0 abend= code=00 len=150 id=" + key.substr(0, 15) + " msg= data=" + key + "01 CUSTOMER-RECORD");
  EXPECT_EQ(client.finish(), 0);
}

// A family's pattern as a name of letters, digits and underscores.
std::string plainName(const std::string& family) {
  std::string name;
  for (char c : family) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class MissingFiles : public ::testing::TestWithParam<std::string> {};

// A medium without one of the families of files the installation copies: the copy that
// finds none of them names them, the installation ends there with a code other than 0,
// and nothing is loaded into the file table.
TEST_P(MissingFiles, EndTheInstallationBeforeAnythingIsLoaded) {
  const std::string& family = GetParam();
  MediumInstallation installation("missing-" + plainName(family));
  std::vector<fs::path> removed;
  for (const auto& entry : fs::directory_iterator(installation.medium()))
    if (os::fileNameMatches(family, entry.path().filename().string())) removed.push_back(entry.path());
  ASSERT_FALSE(removed.empty());
  for (const fs::path& file : removed) fs::remove(file);
  ASSERT_EQ(installation.dialog().returnCode, 0);
  const auto tableBefore = installation.controlFileEntry();

  auto run = installation.install();
  EXPECT_EQ(run.returnCode, 1);
  // The copy's own lines go where its command sends them, RLRESP for the library.
  const Lines said = concat({run.output, installation.setup().lines("RLRESP")});
  EXPECT_TRUE(holds(said, "File not found: " + family)) << joined(said);
  const std::string stopped = "RLCMD3.CMD stopped after a command that failed: COPY ";
  EXPECT_TRUE(std::any_of(run.output.begin(), run.output.end(), [&](const std::string& line) {
    return line.starts_with(stopped) && line.find(family + " ") != std::string::npos;
  })) << joined(run.output);
  for (const std::string& line : run.output) EXPECT_FALSE(line.starts_with("Successful  write")) << line;
  installation.server().stop();
  EXPECT_EQ(installation.controlFileEntry(), tableBefore);
}

INSTANTIATE_TEST_SUITE_P(Families, MissingFiles,
                         ::testing::Values("RLECI.DLL", "*SLAY.*", "RLF*.DLL", "RLENS*.DLL", "RLN*.DLL", "DAY*.DLL",
                                           "RLMAPM*.DLL", "RLPR*M.DLL"),
                         [](const auto& test) { return plainName(test.param); });

}  // namespace
