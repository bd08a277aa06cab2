// RLFDRV reached the way the tools reach it: a client process loads RLECI by name along
// LIBPATH and calls into a running server over the external-call socket.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "eci/server_runner.h"
#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "formats/control_file.h"
#include "server/server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "TESTER";
constexpr const char* kPassword = "S3CRET";

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A 150-byte control record with this key and text after it.
std::string controlRecord(const std::string& key, const std::string& text) {
  return padded(key + text, formats::kControlRecordLength);
}

// One run of the tool-like client, driven line by line.
class Client {
 public:
  Client(const fs::path& socket, std::vector<std::string> args = {},
         std::vector<std::string> extraEnvironment = {}) {
    int toChild[2], fromChild[2];
    EXPECT_EQ(::pipe(toChild), 0);
    EXPECT_EQ(::pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);

    std::vector<std::string> environment = {
        "LIBPATH=" + std::string(RECLENS_BINARY_DIR) + "/libpath",
        "RECLENS_ECI_SOCKET=" + socket.string(),
        "RECLENS_ECI_SETTINGS=" + (socket.parent_path() / "no-client-settings").string(),
        std::string("RECLENS_ECI_USERID=") + kUser,
        std::string("RECLENS_ECI_PASSWORD=") + kPassword};
    // A later setting of a name replaces the earlier one.
    for (const std::string& e : extraEnvironment) {
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(environment, [&](const std::string& kept) { return kept.starts_with(name); });
      environment.push_back(e);
    }
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string_view(*e).starts_with("ASAN_") || std::string_view(*e).starts_with("UBSAN_"))
        environment.emplace_back(*e);
    const std::string program = std::string(RECLENS_BINARY_DIR) + "/bin/rlfdrv_client";
    args.insert(args.begin(), program);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = ::fdopen(toChild[1], "w");
    out_ = ::fdopen(fromChild[0], "r");
  }
  ~Client() {
    if (pid_ > 0) kill();
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
  }

  // Sends one request line; returns the client's answer line (empty when it ended).
  std::string call(const std::string& line) {
    std::fputs((line + "\n").c_str(), in_);
    std::fflush(in_);
    return readLine();
  }
  std::string readLine() {
    std::string line;
    for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line;
  }
  // The process return code once it has ended.
  int finish() {
    std::fclose(in_);
    in_ = nullptr;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

class RlfdrvExternalCall : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("RECLENS_ECI_USERID");
    ::unsetenv("RECLENS_ECI_PASSWORD");
    work_ = fs::temp_directory_path() /
            ("reclens-rlfdrv-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work_);
    world_ = std::make_unique<files::testing::FileWorld>(work_);
    world_->define({.name = "RLFILE", .dataSetName = "C:\\RECLENS\\RLFILE.VSM", .keyPosition = 1,
                    .keyLength = 25, .maxRecordLength = 150});
    world_->add("RLFILE", {controlRecord(formats::fieldRecordKey("CUST", 1), "01 CUSTOMER-RECORD"),
                           controlRecord(formats::fieldRecordKey("CUST", 2), "05 CUST-ID"),
                           controlRecord(formats::serviceRecordKey("CUST"), "")});
    // The server's accepted user id and password, from its settings file.
    std::ofstream(work_ / eci::kServerSettingsName)
        << "userid=" << kUser << "\npassword=" << kPassword << "\n";
    fs::permissions(work_ / eci::kServerSettingsName, fs::perms::owner_read | fs::perms::owner_write);
    startServer();
  }
  void TearDown() override {
    stopServer();
    world_.reset();
    fs::remove_all(work_);
  }

  void startServer() {
    manager_ = std::make_unique<files::FileManager>(world_->options());
    server::ServerOptions options;
    options.workDirectory = work_;
    options.programDirectory = RECLENS_PROGRAM_DIR;
    options.files = manager_->unitOfWorkFactory();
    server_ = std::make_unique<server::Server>(options);
    listener_ = eci::startServerListener(*server_, work_, [this](std::string_view line) {
      std::lock_guard lock(logMutex_);
      log_ += std::string(line) + "\n";
    });
    ASSERT_TRUE(listener_.listener);
  }
  void stopServer() {
    listener_ = {};
    server_.reset();
    manager_.reset();
  }

  fs::path socket() const { return work_ / "eci.sock"; }
  std::vector<std::pair<std::string, std::string>> contents() const {
    std::vector<std::pair<std::string, std::string>> records;
    for (const auto& record : world_->records("RLFILE")) records.emplace_back(record.key, record.data);
    return records;
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> keys;
    for (const auto& record : world_->records("RLFILE")) keys.push_back(record.key);
    return keys;
  }
  std::string log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  fs::path work_;
  std::unique_ptr<files::testing::FileWorld> world_;
  std::unique_ptr<files::FileManager> manager_;
  std::unique_ptr<server::Server> server_;
  eci::ServerListener listener_;
  std::mutex logMutex_;
  std::string log_;
};

const std::string kCust1 = formats::fieldRecordKey("CUST", 1);
const std::string kCust2 = formats::fieldRecordKey("CUST", 2);
const std::string kCust3 = formats::fieldRecordKey("CUST", 3);
const std::string kService = formats::serviceRecordKey("CUST");

TEST_F(RlfdrvExternalCall, RequestsOfOneRunFormOneUnitOfWorkCommittedByTheClosingCall) {
  Client client(socket());
  struct Step { std::string line; std::string answer; };
  const Step steps[] = {
      {"WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "05 CUST-NAME"),
       "rc=0 abend= code=00 len=150 id=" + kCust3.substr(0, 15) + " msg=NORMAL data="},
      // A read takes the driver's length and reports the record's.
      {"READ|" + kCust3 + "| E   |||", "rc=0 abend= code=00 len=150 id=" + kCust3.substr(0, 15) +
                                         " msg=NORMAL data=" + kCust3 + "05 CUST-NAME"},
      {"WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "again"),
       "rc=0 abend= code=01 len=150 id=" + kCust3.substr(0, 15) + " msg=DUPREC data="},
      {"DELETE|" + kCust2 + "|    Y|||", "rc=0 abend= code=00 len=5000 id=" + kCust2.substr(0, 15) +
                                           " msg=NORMAL data="},
      {"DELETE|" + kCust2 + "|    Y|||", "rc=0 abend= code=03 len=5000 id=" + kCust2.substr(0, 15) +
                                           " msg=NOTFND data="},
      {"READ|" + formats::fieldRecordKey("NONE", 1) + "| E   |||",
       "rc=0 abend= code=03 len=5000 id=" + formats::fieldRecordKey("NONE", 1).substr(0, 15) +
           " msg=NOTFND data="},
      {"REWRITE|" + kCust1 + "|     |150||" + controlRecord(kCust1, "no update"),
       "rc=0 abend= code=99 len=150 id=" + kCust1.substr(0, 15) +
           " msg=FILE ACCESS ERROR FOR FILE LCOLOC data="},
      // A record held for update across calls, then rewritten.
      {"READ|" + kCust1 + "| E Y |||", "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) +
                                         " msg=NORMAL data=" + kCust1 + "01 CUSTOMER-RECORD"},
      {"REWRITE|" + kCust1 + "|     |150||" + controlRecord(kCust1, "01 CUSTOMER-REC"),
       "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) + " msg=NORMAL data="},
      // A browse kept across calls: a GTEQ start from the layout's prefix.
      {"STARTBR|CUST    10| G   |||", "rc=0 abend= code=00 len=5000 id=CUST    10 msg=NORMAL data="},
      {"READNEXT|CUST    10|     |||", "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) +
                                           " msg=NORMAL data=" + kCust1 + "01 CUSTOMER-REC"},
      {"READNEXT|" + kCust1 + "|     |||", "rc=0 abend= code=00 len=150 id=" + kCust3.substr(0, 15) +
                                             " msg=NORMAL data=" + kCust3 + "05 CUST-NAME"},
      {"READNEXT|" + kCust3 + "|     |||", "rc=0 abend= code=00 len=150 id=" + kService.substr(0, 19) +
                                             " msg=NORMAL data=" + kService.substr(0, 19)},
      {"READNEXT|" + kService + "|     |||", "rc=0 abend= code=02 len=5000 id=" + kService.substr(0, 19) +
                                                " msg=ENDFILE data="},
      {"ENDBR||     |||", "rc=0 abend= code=00 len=5000 id= msg=NORMAL data="},
      {"ENDBR||     |||", "rc=0 abend= code=99 len=5000 id= msg=FILE ACCESS ERROR FOR FILE LCOLOC data="},
      // A generic request of 4 bytes, and a full-key one whose 10 is ignored.
      {"READ|CUST|YG   ||4|", "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) +
                                 " msg=NORMAL data=" + kCust1 + "01 CUSTOMER-REC"},
      {"READ|CUST    10| Z   ||10|", "rc=0 abend= code=92 len=5000 id=CUST    10 "
                                      "msg=INVALID COMPARISON  FILE LCOLOC data="},
      {"READ|CUST    10| G   ||10|", "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) +
                                        " msg=NORMAL data=" + kCust1 + "01 CUSTOMER-REC"},
      {"read|" + kCust1 + "| E   |||", "rc=0 abend= code=80 len=5000 id=" + kCust1.substr(0, 15) +
                                          " msg=INVALID OPERATION data="},
  };
  for (const Step& step : steps) EXPECT_EQ(client.call(step.line), step.answer) << step.line;

  // The closing call repeats the last request and commits the run.
  EXPECT_EQ(client.call("CLOSE"), "rc=0 abend= code=80 len=5000 id=" + kCust1.substr(0, 15) +
                                      " msg=INVALID OPERATION data=");
  EXPECT_EQ(client.finish(), 0);
  EXPECT_EQ(keys(), (std::vector<std::string>{kCust1, kCust3, kService}));
  EXPECT_EQ(world_->records("RLFILE")[0].data, controlRecord(kCust1, "01 CUSTOMER-REC"));
}

TEST_F(RlfdrvExternalCall, ClientKilledHalfWayLeavesTheFileAsItWas) {
  const auto before = contents();
  {
    Client client(socket());
    EXPECT_EQ(client.call("WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "new")).substr(0, 21),
              "rc=0 abend= code=00 l");
    EXPECT_EQ(client.call("DELETE|" + kCust2 + "|    Y|||").substr(0, 21), "rc=0 abend= code=00 l");
    EXPECT_EQ(client.call("READ|" + kCust1 + "| E Y |||").substr(0, 21), "rc=0 abend= code=00 l");
    EXPECT_EQ(client.call("REWRITE|" + kCust1 + "|     |150||" + controlRecord(kCust1, "changed"))
                  .substr(0, 21),
              "rc=0 abend= code=00 l");
    client.kill();
  }
  // The server backs the unit of work out when it sees the connection go.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (contents() != before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(contents(), before);
  EXPECT_NE(log().find("backed out"), std::string::npos);

  // Its lock went with it: another run can hold the record for update.
  Client next(socket());
  EXPECT_EQ(next.call("READ|" + kCust1 + "| E Y |||").substr(0, 21), "rc=0 abend= code=00 l");
  EXPECT_EQ(next.call("CLOSE").substr(0, 21), "rc=0 abend= code=00 l");
  EXPECT_EQ(next.finish(), 0);
}

TEST_F(RlfdrvExternalCall, ServerStoppedMidRunBacksOutAndTheNextCallSaysSo) {
  const auto before = contents();
  Client client(socket());
  EXPECT_EQ(client.call("WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "new")).substr(0, 21),
            "rc=0 abend= code=00 l");
  stopServer();
  startServer();
  EXPECT_EQ(contents(), before);
  // The run's unit of work is gone: its next call fails rather than start a new one.
  EXPECT_TRUE(client.call("CLOSE").starts_with("rc=-4 abend= code=00"));
  EXPECT_EQ(client.readLine(), "CICS DIED;ERROR-ID=-04;");
  EXPECT_EQ(client.finish(), 256 - 4);
  EXPECT_EQ(contents(), before);
}

TEST_F(RlfdrvExternalCall, ReadNeverMovesMoreThanTheRecordAreaHolds) {
  // RLFILE redefined with room for a record longer than the driver's record area.
  stopServer();
  world_->define({.name = "RLFILE", .dataSetName = "C:\\RECLENS\\RLFILE.VSM", .keyPosition = 1,
                  .keyLength = 25, .maxRecordLength = 4000});
  const std::string longKey = formats::fieldRecordKey("LONG", 1);
  std::string longRecord = longKey;
  for (int i = 0; longRecord.size() < 1900; ++i) longRecord += static_cast<char>('A' + i % 26);
  world_->add("RLFILE", {longRecord});
  startServer();

  Client client(socket());
  EXPECT_EQ(client.call("READ|" + longKey + "| E   |||"),
            "rc=0 abend= code=99 len=1900 id=" + longKey.substr(0, 15) +
                " msg=FILE ACCESS ERROR FOR FILE LCOLOC data=" + longRecord.substr(0, 1800));
  EXPECT_EQ(client.call("CLOSE").substr(0, 21), "rc=0 abend= code=99 l");
  EXPECT_EQ(client.finish(), 0);
}

TEST_F(RlfdrvExternalCall, FailedCallsEndTheToolWithTheirCodeAndLine) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> environment;
    bool serverDown;
    std::string answer;
    std::string line;
    int processReturnCode;
  };
  const Case cases[] = {
      {"no server", {}, {}, true, "rc=-3 abend= code=", "NO CICS;ERROR-ID=-03;", 256 - 3},
      {"driver abends on a short COMMAREA", {"RLFDRV", "100"}, {}, false, "rc=-7 abend=RFCL",
       "TRANSACTION ABEND;ERROR-ID=-07;ABEND=RFCL;", 256 - 7},
      {"program not installed", {"RLNOPGM"}, {}, false, "rc=-7 abend=RPGM code=",
       "TRANSACTION ABEND;ERROR-ID=-07;ABEND=RPGM;", 256 - 7},
      {"wrong password", {}, {"RECLENS_ECI_PASSWORD=WRONG"}, false, "rc=-16 abend= code=",
       "RETURN CODE -16;ERROR-ID=-16;", 256 - 16},
  };
  for (const Case& c : cases) {
    if (c.serverDown) stopServer();
    Client client(socket(), c.args, c.environment);
    const std::string answer = client.call("WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "x"));
    EXPECT_TRUE(answer.starts_with(c.answer)) << c.what << ": " << answer;
    EXPECT_EQ(client.readLine(), c.line) << c.what;
    EXPECT_EQ(client.finish(), c.processReturnCode) << c.what;
    if (c.serverDown) startServer();
  }
  // None of them wrote anything; the password was refused without being logged.
  EXPECT_EQ(keys(), (std::vector<std::string>{kCust1, kCust2, kService}));
  EXPECT_NE(log().find("user id or password not accepted"), std::string::npos);
  EXPECT_EQ(log().find("WRONG"), std::string::npos);
  EXPECT_EQ(log().find(kPassword), std::string::npos);
}

}  // namespace
