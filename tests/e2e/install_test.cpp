// An installation as the README gives it, and what the installed system then serves at a
// real 3270 emulator; what the server says of a program directory or data set that lacks
// something.
#include <gtest/gtest.h>

#include <fstream>

#include "control/testing/tool_process.h"
#include "demo_data.h"
#include "demo_server.h"

namespace {

namespace fs = std::filesystem;
using e2e::DemoServer;
using e2e::ServerProcess;
using e2e::Terminal;
using Lines = std::vector<std::string>;

// The commands of a code block of the README's install section, the one after the marker
// line "<!-- install: NAME -->".
Lines readmeBlock(const std::string& name) {
  std::ifstream readme(std::string(RECLENS_SOURCE_DIR) + "/README.md");
  Lines commands;
  bool inBlock = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "<!-- install: " + name + " -->") {
      inBlock = true;
    } else if (inBlock) {
      if (!line.starts_with("    ")) break;
      commands.push_back(line.substr(4));
    }
  }
  return commands;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A fresh work directory of the test's own, removed afterwards.
struct ScratchDirectory {
  explicit ScratchDirectory(const std::string& name)
      : path(fs::temp_directory_path() / ("reclens-e2e-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

struct ShellRun {
  Lines output;
  int returnCode;
};

// Commands run by the shell with WORK, BUILD and MEDIUM set, the lines of `answers` on
// standard input.
ShellRun shell(const std::string& commands, const fs::path& work, const fs::path& medium, const Lines& answers) {
  control::testing::ToolProcess sh("/bin/sh", {"-c", commands},
                                   {"PATH=/usr/bin:/bin", "WORK=" + work.string(),
                                    "BUILD=" + std::string(RECLENS_BINARY_DIR), "MEDIUM=" + medium.string(),
                                    "RECLENS_ECI_SETTINGS=" + (work / "eci.settings").string()});
  for (const std::string& answer : answers) sh.send(answer);
  sh.closeInput();
  ShellRun run{sh.readAll(), 0};
  for (std::string& line : run.output)
    if (line.ends_with('\r')) line.pop_back();  // the command files' own lines end so
  run.returnCode = sh.finish();
  return run;
}

bool holds(const Lines& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

const Lines kDirectories{"C:\\RECLENS\\LIB", "C:\\RECLENS\\DLL", "C:\\RECLENS\\DATA"};
const std::string kDataSetKept = "* C:\\RECLENS\\DATA\\RLFILE.VSM exist. Not rewritten";

// The README's installation into `work`, its server running.
ShellRun installAsTheReadmeSays(const fs::path& work, const fs::path& medium) {
  return shell(joined(readmeBlock("the commands")), work, medium, kDirectories);
}

fs::path installedPrograms(const fs::path& work) { return work / "data" / "RECLENS" / "DLL"; }

// The user's files to look at: the demo's data sets, defined before a server starts.
::testing::AssertionResult definesTheDemoFiles(const fs::path& work) {
  control::testing::ToolProcess demo(std::string(RECLENS_BINARY_DIR) + "/bin/reclens-demo", {"--work", work.string()},
                                     {});
  if (const int returnCode = demo.finish(); returnCode != 0)
    return ::testing::AssertionFailure() << "reclens-demo ended with " << returnCode;
  return ::testing::AssertionSuccess();
}

// The customer layout stored with the installed preprocessor, as the README does it.
ShellRun storeTheCustomerLayout(const fs::path& work, const fs::path& medium) {
  return shell(readmeBlock("after the installation").at(1), work, medium,
               {std::string(RECLENS_SOURCE_DIR) + "/demo/copybooks/CUSTOMER.cpy", "CUSTMAST"});
}

// The session started on a clear screen: the menu.
::testing::AssertionResult startsASession(Terminal& t) {
  if (t.type("RLNS") && t.enter() && t.shows("FILE OR MAP NAME")) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << t.text();
}

// From the menu: PF2 on the demo's stored layout shows it; PF3 is the menu again.
::testing::AssertionResult showsTheCustomerLayout(Terminal& t) {
  if (t.type("CUSTMAST") && t.pf(2) && t.shows("LAYOUT DISPLAY") && t.shows("CUST-ID") && t.pf(3) &&
      t.shows("FILE OR MAP NAME"))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << t.text();
}

TEST(Installation, AMediumInstalledAsTheReadmeSaysServesTheMainRoad) {
  ScratchDirectory scratch("install");
  const fs::path work = scratch.path / "work";
  const fs::path medium = scratch.path / "medium";
  ASSERT_TRUE(definesTheDemoFiles(work));

  const Lines install = readmeBlock("the commands");
  const Lines after = readmeBlock("after the installation");
  ASSERT_EQ(install.size(), 5u);
  ASSERT_EQ(after.size(), 2u);
  {
    ServerProcess server(work);
    const ShellRun run = installAsTheReadmeSays(work, medium);
    ASSERT_EQ(run.returnCode, 0) << joined(run.output);
    EXPECT_TRUE(holds(run.output, "Successful  write FAACTFTB " + std::string("FRLFILE      RECLENS ") +
                                      std::string(29, ' ')))
        << joined(run.output);
    // Nothing the command files name is missing from the medium or the build.
    for (const std::string& line : run.output)
      EXPECT_EQ(line.find("not a command file or a program"), std::string::npos) << line;
  }
  const fs::path programs = installedPrograms(work);
  EXPECT_TRUE(fs::exists(programs / "RLNSLAY"));

  // The server as the README restarts it (on a free port here), and the layout stored with
  // the installed preprocessor.
  ASSERT_EQ(after[0], "\"$BUILD/bin/reclens-server\" --work \"$WORK\" --programs \"$WORK/data/RECLENS/DLL\"");
  ServerProcess server(work, programs);
  const ShellRun layout = storeTheCustomerLayout(work, medium);
  ASSERT_EQ(layout.returnCode, 0) << joined(layout.output);

  const std::vector<files::Record> customers = demo::customerRecords();
  Terminal t(server.port());
  ASSERT_TRUE(t.type("RLNS"));
  ASSERT_TRUE(t.enter());
  ASSERT_TRUE(t.shows("FILE OR MAP NAME")) << t.text();
  ASSERT_TRUE(t.type("CUSTMAST"));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("KEY-SEQUENCED FILE SELECTION")) << t.text();
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("RECORD LIST OF A KEY-SEQUENCED FILE")) << t.text();
  EXPECT_EQ(t.at(e2e::kFirstListRow).substr(0, 64), customers[0].data.substr(0, 64)) << t.text();
  ASSERT_TRUE(t.moveCursor(e2e::kFirstListRow, 10));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("RL03")) << t.text();
  EXPECT_TRUE(t.shows(customers[0].data.substr(0, 64))) << t.text();
  ASSERT_TRUE(t.fill(2, 13, "CUSTMAST"));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("LAYOUT RECORD VIEW")) << t.text();
  EXPECT_TRUE(t.shows("CUST-ID")) << t.text();
  EXPECT_TRUE(t.shows(customers[0].key)) << t.text();
}

// The demo's control file lies where the README's installation puts the control file's
// data set, so that the layouts stored in it are served after the installation.
TEST(Installation, IntoTheDemoKeepsTheLayoutsItsControlFileHolds) {
  ScratchDirectory scratch("install-demo");
  const fs::path work = scratch.path / "work";
  fs::copy(RECLENS_DEMO_TEMPLATE, work, fs::copy_options::recursive);
  {
    ServerProcess server(work);
    const ShellRun run = installAsTheReadmeSays(work, scratch.path / "medium");
    ASSERT_EQ(run.returnCode, 0) << joined(run.output);
    EXPECT_TRUE(holds(run.output, kDataSetKept)) << joined(run.output);
  }
  ServerProcess server(work, installedPrograms(work));
  Terminal t(server.port());
  ASSERT_TRUE(startsASession(t));
  EXPECT_TRUE(showsTheCustomerLayout(t));
}

// An installation over a server running on the installed programs, as an update from a new
// medium: the server goes on with the programs it has loaded, serves on and stops cleanly;
// the file table and the stored layouts are as they were.
TEST(Installation, ASecondInstallationLeavesTheRunningServerServing) {
  ScratchDirectory scratch("install-again");
  const fs::path work = scratch.path / "work";
  const fs::path medium = scratch.path / "medium";
  ASSERT_TRUE(definesTheDemoFiles(work));
  {
    ServerProcess server(work);
    const ShellRun first = installAsTheReadmeSays(work, medium);
    ASSERT_EQ(first.returnCode, 0) << joined(first.output);
  }
  ServerProcess server(work, installedPrograms(work));
  const ShellRun layout = storeTheCustomerLayout(work, medium);
  ASSERT_EQ(layout.returnCode, 0) << joined(layout.output);
  Terminal t(server.port());
  ASSERT_TRUE(startsASession(t));
  ASSERT_TRUE(showsTheCustomerLayout(t));
  ASSERT_TRUE(t.type("CUSTMAST") && t.pf(1) && t.pf(1) && t.shows("RECORD LIST OF A KEY-SEQUENCED FILE")) << t.text();
  ASSERT_TRUE(t.clear() && t.shows("FILE OR MAP NAME")) << t.text();

  const fs::path fileTable = work / "tables" / "FAACTFTB.db";
  const fs::path controlFile = work / "data" / "RECLENS" / "DATA" / "RLFILE.VSM";
  auto everything = [](const fs::path& dataSet) {
    std::vector<std::pair<std::string, std::string>> records;
    for (files::Record& record : e2e::allRecords(dataSet))
      records.emplace_back(std::move(record.key), std::move(record.data));
    return records;
  };
  const auto tableBefore = everything(fileTable);
  const auto layoutsBefore = everything(controlFile);
  ASSERT_FALSE(layoutsBefore.empty());

  const ShellRun second = installAsTheReadmeSays(work, medium);
  ASSERT_EQ(second.returnCode, 0) << joined(second.output);
  EXPECT_TRUE(holds(second.output, kDataSetKept)) << joined(second.output);
  EXPECT_TRUE(showsTheCustomerLayout(t));
  EXPECT_TRUE(t.type("CUSTMAST") && t.pf(1) && t.pf(1) && t.shows("RECORD LIST OF A KEY-SEQUENCED FILE")) << t.text();
  EXPECT_EQ(server.stop(), 0);
  EXPECT_EQ(everything(fileTable), tableBefore);
  EXPECT_EQ(everything(controlFile), layoutsBefore);
}

// A screen whose mapset is not in the program directory ends its task with the abend line,
// the keyboard free; the log names the mapset, and once it is there the next key works.
TEST(ProgramDirectory, AMissingMapsetGivesTheAbendLineAndAFreeKeyboard) {
  ScratchDirectory programs("programs");
  for (const auto& entry : fs::directory_iterator(std::string(RECLENS_BINARY_DIR) + "/programs"))
    if (entry.path().filename() != "RLMAPM0.DLL") fs::copy_file(entry.path(), programs.path / entry.path().filename());
  DemoServer server({}, programs.path);
  Terminal t(server);
  ASSERT_TRUE(t.type("RLNS"));
  ASSERT_TRUE(t.enter()) << "the keyboard stayed locked";
  EXPECT_EQ(t.at(0), "TRANSACTION RLNS ABENDED WITH CODE RMAP: MAPSET NOT INSTALLED RLMAPM0") << t.text();
  EXPECT_TRUE(server.logs("ABENDED WITH CODE RMAP: MAPSET NOT INSTALLED RLMAPM0")) << server.log();

  fs::copy_file(std::string(RECLENS_BINARY_DIR) + "/programs/RLMAPM0.DLL", programs.path / "RLMAPM0.DLL");
  ASSERT_TRUE(t.clear());
  ASSERT_TRUE(t.type("RLNS"));
  ASSERT_TRUE(t.enter());
  EXPECT_TRUE(t.shows("FILE OR MAP NAME")) << t.text();
}

TEST(ServerStart, LogsEachDefinedFileWhoseDataSetDoesNotExist) {
  DemoServer server([](const fs::path& work) { fs::remove(work / "data" / "RLDEMO" / "ORDERLOG.VSM"); });
  const std::string log = server.log();
  EXPECT_NE(log.find("file ORDERLOG: data set C:\\RLDEMO\\ORDERLOG.VSM does not exist"), std::string::npos) << log;
  EXPECT_EQ(log.find("file CUSTMAST: data set"), std::string::npos) << log;
}

}  // namespace
