// The server's integrity as an operator meets it: one server per work directory, commits
// that hold, settings it cannot use refused, data-set paths that stay on their drive. A real
// reclens-server, and tool-like clients of the general file driver reaching it through RLECI.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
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
using e2e::fileText;
using e2e::partsDataSet;
using e2e::putPart;
using control::testing::ToolProcess;

const std::string kBinary = RECLENS_BINARY_DIR;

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

// Another process's write transaction on a data set, held while the object lives.
class HeldForWriting {
 public:
  explicit HeldForWriting(const fs::path& dataSet) {
    EXPECT_EQ(sqlite3_open(dataSet.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~HeldForWriting() { release(); }
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(ServerIntegrity, ADataSetWhoseBackoutFailedAtStartIsServedOnlyOnceItIsBackedOut) {
  start();
  auto inFlight = e2e::fileDriverClient(work());
  changeP001(*inFlight);
  server->kill();
  inFlight.reset();

  HeldForWriting holder(partsDataSet(work()));
  server->restart();
  EXPECT_TRUE(logged("locked by another process"));
  auto tool = e2e::fileDriverClient(work());
  EXPECT_EQ(tool->call("READ|P001| E   |80|4||PARTS"), "rc=0 abend= code=19 len=80 id=P001 msg= data=")
      << "a record left in flight was served";
  EXPECT_TRUE(logged("PARTS.VSM not served: unit of work"));

  // Once the data set is free, its first use backs the unit out; what is committed on it
  // from then on stays, through a later crash and start.
  holder.release();
  const std::string newer = "P001 WIDGET  RED   0150";
  EXPECT_EQ(tool->call("READ|P001| E Y |80|4||PARTS"), "rc=0 abend= code=00 len=23 id=P001 msg= data=" + kOriginal);
  EXPECT_EQ(tool->call("REWRITE|P001|     |23||" + newer + "|PARTS"), "rc=0 abend= code=00 len=23 id=P001 msg= data=");
  EXPECT_EQ(tool->call("CLOSE"), "rc=0 abend= code=16 len=23 id=P001 msg= data=");
  EXPECT_EQ(tool->finish(), 0);
  server->kill();
  server->restart();
  EXPECT_EQ(storedPart(partsDataSet(work()), "P001"), newer);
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

// A terminal with a change of a customer record on its screen, one key away from being
// confirmed: an overtyped record view (Enter) or a record marked on the list (PF11).
struct Confirming {
  std::unique_ptr<e2e::Terminal> terminal;
  std::string key;                   // the record's
  std::optional<std::string> after;  // the record once changed; nullopt: deleted
  std::string confirmKey;
  std::string done;                  // what the screen says once the change is done
  bool toldDone = false;
};

constexpr int kOvertypedColumn = 50;  // record byte 48 on the record view's first line
const std::string kOvertyped = "ZZZ";

// `record` is the one on list line `line`.
void prepare(Confirming& c, const e2e::DemoServer& server, int line, const files::Record& record, bool update) {
  c.terminal = std::make_unique<e2e::Terminal>(server);
  e2e::Terminal& t = *c.terminal;
  c.key = record.key;
  ASSERT_TRUE(t.type("RLNS") && t.enter() && t.type("CUSTMAST") && t.pf(1) && t.pf(1));
  const int row = e2e::kFirstListRow + line;
  ASSERT_EQ(t.at(row).substr(0, 8), record.key) << t.text();
  ASSERT_TRUE(t.moveCursor(row, 10));
  if (update) {
    ASSERT_TRUE(t.pf(1));
    ASSERT_TRUE(t.moveCursor(e2e::kFirstListRow, kOvertypedColumn) && t.type(kOvertyped));
    ASSERT_TRUE(t.enter());
    ASSERT_TRUE(t.shows("PRESS ENTER TO CONFIRM UPDATE")) << t.text();
    c.after = record.data;
    c.after->replace(kOvertypedColumn - 3, kOvertyped.size(), kOvertyped);
    c.confirmKey = "Enter";
    c.done = "RECORD UPDATED";
  } else {
    ASSERT_TRUE(t.pf(11));
    ASSERT_TRUE(t.shows("TO DELETE HIGHLITED RECORD - PF11")) << t.text();
    ASSERT_TRUE(t.moveCursor(row, 10));
    c.confirmKey = "PF(11)";
    c.done = "RECORD DELETED. KEY " + record.key;
  }
}

TEST(ServerKilled, EveryChangeAScreenSaidWasDoneIsOnDiskAfterTheRestart) {
  e2e::DemoServer server;
  for (int round = 0; round < 3; ++round) {
    const std::vector<files::Record> listed = server.records("CUSTMAST");
    std::vector<Confirming> terminals(6);
    for (std::size_t i = 0; i < terminals.size(); ++i) {
      prepare(terminals[i], server, static_cast<int>(i), listed.at(i), i % 2 == 0);
      if (::testing::Test::HasFatalFailure()) return;
    }
    // Every terminal confirms at once; the server dies the moment any of them is told its
    // change is done.
    std::atomic<bool> killed{false};
    std::vector<std::thread> confirming;
    for (Confirming& c : terminals)
      confirming.emplace_back([&] {
        c.terminal->run(c.confirmKey);
        c.terminal->run("Wait(10,Unlock)");
        c.toldDone = c.terminal->shows(c.done);
        if (c.toldDone && !killed.exchange(true)) server.kill();
      });
    for (std::thread& t : confirming) t.join();
    ASSERT_TRUE(killed) << "no terminal was told its change was done";

    server.restart();
    std::map<std::string, std::string> stored;
    for (files::Record& r : server.records("CUSTMAST")) stored[r.key] = std::move(r.data);
    for (const Confirming& c : terminals) {
      if (!c.toldDone) continue;
      if (c.after)
        EXPECT_EQ(stored[c.key], *c.after) << c.key << " was said to be updated";
      else
        EXPECT_FALSE(stored.contains(c.key)) << c.key << " was said to be deleted";
    }
  }
}

// The server's settings file as an operator may write it: each line is taken as written, or
// the server stops at its start naming the line, never a value.
TEST(ServerSettings, EveryLineOfItsFileIsTakenAsWrittenOrRefusedByItsNumber) {
  struct Case {
    std::string text;      // of the file; nullopt: the settings path is a directory
    std::string refusal;   // what the message names; empty: taken as TESTER / S3CRET
  };
  const std::optional<Case> cases[] = {
      Case{"userid = OPERATOR\n", "eci.settings line 1"},
      Case{"userid=TESTER\n  password=OPERATOR\n", "eci.settings line 2"},
      Case{"USERID=OPERATOR\n", "eci.settings line 1"},
      Case{"userid=TESTER\ncolour=OPERATOR\n", "eci.settings line 2"},
      std::nullopt,
      Case{"userid=TESTER\n\npassword=\n", "eci.settings line 3"},
      Case{"userid=TESTER\npassword=OPERATOR9\n", "eci.settings line 2"},
      Case{"userid=TESTER\r\npassword=S3CRET\r\n", ""},
      Case{"\nuserid=TESTER\n   \n\npassword=S3CRET\n\n", ""},
  };
  for (const std::optional<Case>& c : cases) {
    SCOPED_TRACE(c ? c->text : "a directory");
    const fs::path work = fs::temp_directory_path() / ("reclens-settings-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    if (c) {
      std::ofstream(work / "eci.settings", std::ios::binary) << c->text;
      fs::permissions(work / "eci.settings", fs::perms::owner_read | fs::perms::owner_write);
    } else {
      fs::create_directory(work / "eci.settings");
    }
    if (!c || !c->refusal.empty()) {
      tn3270::testing::Process refused(serverCommand(work), (work / "server.out").string());
      EXPECT_EQ(exitCode(refused, std::chrono::seconds(10)), 1);
      const std::string said = fileText(work / "server.out");
      EXPECT_NE(said.find(c ? c->refusal : "eci.settings is not a regular file"), std::string::npos) << said;
      EXPECT_EQ(said.find("OPERATOR"), std::string::npos) << said;
    } else {
      e2e::ServerProcess server(work);
      auto tool = e2e::fileDriverClient(work, {"RECLENS_ECI_USERID=TESTER", "RECLENS_ECI_PASSWORD=S3CRET"});
      const std::string answer = tool->call("CLOSE");
      EXPECT_TRUE(answer.starts_with("rc=0 ")) << answer;
      auto shipped = e2e::fileDriverClient(work);
      const std::string refusal = shipped->call("CLOSE");
      EXPECT_TRUE(refusal.starts_with("rc=-16 ")) << refusal;
    }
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
