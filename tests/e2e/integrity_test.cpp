// The server's integrity as an operator meets it: one server per work directory, commits
// that hold, settings it cannot use refused, data-set paths that stay on their drive. A real
// reclens-server, and tool-like clients of the general file driver reaching it through RLECI.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "control/testing/tool_process.h"
#include "demo_server.h"
#include "files/data_set.h"
#include "s3270.h"

namespace {

namespace fs = std::filesystem;
using e2e::defineParts;
using e2e::partsDataSet;
using e2e::putPart;
using control::testing::ToolProcess;

const std::string kBinary = RECLENS_BINARY_DIR;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string storedPart(const fs::path& dataSet, const std::string& key) {
  return files::DataSet(dataSet).get(key).value_or("(none)");
}

// The process's exit code once it has ended by itself; -1 when it is still running after
// `wait`.
int exitCode(tn3270::testing::Process& process, std::chrono::seconds wait = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (process.running()) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return process.stop();
}

std::vector<std::string> serverCommand(const fs::path& work) {
  return {kBinary + "/bin/reclens-server", "--work", work.string(), "--port", "0"};
}

const std::string kUpdated = "P001 WIDGET  GREEN 0150";
const std::string kOriginal = "P001 WIDGET  BLUE  0150";

// A unit of work in flight: P001 read for update and rewritten, not yet committed.
void changeP001(ToolProcess& tool) {
  ASSERT_EQ(tool.call("READ|P001| E Y |80|4||PARTS"), "rc=0 abend= code=00 len=23 id=P001 msg= data=" + kOriginal);
  ASSERT_EQ(tool.call("REWRITE|P001|     |23||" + kUpdated + "|PARTS"), "rc=0 abend= code=00 len=23 id=P001 msg= data=");
}

struct ServerIntegrity : ::testing::Test {
  // The demo server with PARTS defined, started with `arguments`.
  void start(const std::vector<std::string>& arguments = {}) {
    ::unsetenv("RECLENS_ECI_USERID");
    ::unsetenv("RECLENS_ECI_PASSWORD");
    server = std::make_unique<e2e::DemoServer>(
        [](const fs::path& work) {
          defineParts(work);
          putPart(partsDataSet(work), kOriginal);
        },
        fs::path(), arguments);
  }
  fs::path work() const { return server->work(); }
  // Waits until the server's log holds `line`.
  bool logged(const std::string& line) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fileText(work() / "server.log").find(line) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  std::unique_ptr<e2e::DemoServer> server;
};

TEST_F(ServerIntegrity, ASecondServerOnTheWorkDirectoryIsRefusedAndTheFirstOnesUnitHolds) {
  start();
  auto tool = e2e::fileDriverClient(work());
  changeP001(*tool);

  tn3270::testing::Process second(serverCommand(work()), (work() / "second.out").string());
  EXPECT_EQ(exitCode(second), 3);
  EXPECT_NE(fileText(work() / "second.out").find("is in use by another server"), std::string::npos)
      << fileText(work() / "second.out");

  EXPECT_EQ(tool->call("CLOSE"), "rc=0 abend= code=16 len=23 id=P001 msg= data=");
  EXPECT_EQ(tool->finish(), 0);
  EXPECT_EQ(storedPart(partsDataSet(work()), "P001"), kUpdated);
  EXPECT_EQ(fileText(work() / "server.log").find("backed out"), std::string::npos);
}

TEST_F(ServerIntegrity, ACommitTheUndoLogCannotRecordIsAnsweredAsAFailureAndBackedOut) {
  start();
  auto tool = e2e::fileDriverClient(work());
  changeP001(*tool);

  // Another process holds the undo log for writing while the closing call commits.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((work() / "undo-log.db").c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string answer = tool->call("CLOSE");
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_TRUE(answer.starts_with("rc=-7 abend=FLCM ")) << answer;
  EXPECT_NE(tool->finish(), 0);
  EXPECT_EQ(storedPart(partsDataSet(work()), "P001"), kOriginal);

  // Its lock is gone with it, and the record takes a change that holds.
  auto next = e2e::fileDriverClient(work());
  changeP001(*next);
  EXPECT_EQ(next->call("CLOSE"), "rc=0 abend= code=16 len=23 id=P001 msg= data=");
  EXPECT_EQ(next->finish(), 0);
  EXPECT_EQ(storedPart(partsDataSet(work()), "P001"), kUpdated);
}

TEST_F(ServerIntegrity, AnIdleUnitOfWorkIsBackedOutItsLockReleasedAndItsClientTold) {
  start({"--eci-idle-timeout", "2"});
  auto idle = e2e::fileDriverClient(work());
  changeP001(*idle);
  ASSERT_TRUE(logged("unit of work idle past its limit: backed out"));
  const std::string told = idle->call("READ|P001| E   |80|4||PARTS");
  EXPECT_TRUE(told.starts_with("rc=-7 abend=RIDL ")) << told;
  EXPECT_EQ(storedPart(partsDataSet(work()), "P001"), kOriginal);

  auto next = e2e::fileDriverClient(work());
  changeP001(*next);  // the record is free
  EXPECT_EQ(next->call("CLOSE"), "rc=0 abend= code=16 len=23 id=P001 msg= data=");
  EXPECT_EQ(next->finish(), 0);
  EXPECT_EQ(storedPart(partsDataSet(work()), "P001"), kUpdated);
}

TEST(ServerSettings, ACredentialItCannotUseAsGivenStopsTheServerWithoutShowingIt) {
  struct Case {
    std::string settingsFile;
    std::string environment;  // NAME=value, or empty
    std::string named;        // what the message must name
    std::string secret;       // what it must not show
  };
  const Case cases[] = {
      {"userid=TESTER\npassword=S3CRETPW9\n", "", "password= in", "S3CRETPW9"},
      {"userid=TESTER\npassword=\n", "", "password= in", "TESTER"},
      {"userid=TESTERUSER\n", "", "userid= in", "TESTERUSER"},
      {"", "RECLENS_ECI_PASSWORD=LONGERSECRET", "RECLENS_ECI_PASSWORD", "LONGERSECRET"},
      {"", "RECLENS_ECI_USERID=OPERATOR9", "RECLENS_ECI_USERID", "OPERATOR9"},
  };
  for (const Case& c : cases) {
    const fs::path work = fs::temp_directory_path() / ("reclens-settings-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    if (!c.settingsFile.empty()) {
      std::ofstream(work / "eci.settings") << c.settingsFile;
      fs::permissions(work / "eci.settings", fs::perms::owner_read | fs::perms::owner_write);
    }
    const std::string name = c.environment.substr(0, c.environment.find('='));
    if (!c.environment.empty()) ::setenv(name.c_str(), c.environment.substr(name.size() + 1).c_str(), 1);
    tn3270::testing::Process refused(serverCommand(work), (work / "server.out").string());
    const int code = exitCode(refused, std::chrono::seconds(10));
    if (!c.environment.empty()) ::unsetenv(name.c_str());
    const std::string said = fileText(work / "server.out");
    EXPECT_EQ(code, 1) << c.named << ": " << said;
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
    EXPECT_EQ(said.find(c.secret), std::string::npos) << said;
    fs::remove_all(work);
  }
}

TEST(FileTablePaths, ADataSetReachedThroughALinkOutOfTheDriveIsNotServed) {
  const fs::path outside = fs::temp_directory_path() / ("reclens-outside-" + std::to_string(::getpid()));
  fs::remove_all(outside);
  e2e::DemoServer server([&](const fs::path& work) {
    // Defined while LINK is a directory of the drive; then LINK becomes a link out of it.
    defineParts(work, "C:\\LINK\\SECRET.VSM");
    putPart(work / "data" / "LINK" / "SECRET.VSM", "P001 OUTSIDE THE DRIVE");
    fs::rename(work / "data" / "LINK", outside);
    fs::create_directory_symlink(outside, work / "data" / "LINK");
  });
  auto tool = e2e::fileDriverClient(server.work());
  EXPECT_EQ(tool->call("READ|P001| E   |80|4||PARTS"), "rc=0 abend= code=19 len=80 id=P001 msg= data=");
  EXPECT_EQ(tool->call("CLOSE"), "rc=0 abend= code=19 len=80 id=P001 msg= data=");
  EXPECT_NE(fileText(server.work() / "server.log").find("maps to no host file"), std::string::npos);
  fs::remove_all(outside);
}

}  // namespace
