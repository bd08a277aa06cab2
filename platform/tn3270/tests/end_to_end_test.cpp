// The server over TN3270 as a user reaches it: a real s3270 on loopback, the test
// programs' form and print, a real pr3287 as the printer terminal RPRN.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <sstream>
#include <thread>

#include "programs/tn_mapset.h"
#include "s3270.h"
#include "server/server.h"
#include "tn3270/server_host.h"

namespace tn3270 {
namespace {

using testing::Process;
using testing::S3270;

// A file that doesn't exist yet reads as empty, which the polling loops below rely on.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string trimmed(std::string s) {
  // For an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
  // erased. Leading blanks stay, which is why many expected messages start with one.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The pid and the test's name keep parallel runs apart. Needs a running test, since it asks for
// the current one.
std::filesystem::path freshDirectory(const std::string& what) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("reclens-" + what + "-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// What the test print puts on paper: its message line, then its pages, a form feed at
// every 67th line.
std::string expectedPrint() {
  std::vector<std::string> lines = {"PRINT OF " + std::string(tn3270_tests::kPrintData)};
  for (int page = 1; page <= tn3270_tests::kPrintPages; ++page)
    for (int line = 1; line <= 66; ++line)
      lines.push_back(line % 5 == 0 ? std::string()
                                    : " PAGE " + std::to_string(page) + " LINE " + std::to_string(line) +
                                          " " + std::string(100, '-') + " END");
  std::string paper;
  for (std::size_t i = 0; i < lines.size(); ++i) paper += (i > 0 && i % 66 == 0 ? "\f" : "") + lines[i] + "\n";
  return paper;
}

// Each test gets its own server, listener and work directory. The log callback points into this
// object, and log and logMutex are declared after server, so they would be destroyed before it;
// TearDown therefore drops the server explicitly while they still exist.
struct EndToEnd : ::testing::Test {
  std::filesystem::path work = freshDirectory("e2e");
  std::unique_ptr<server::Server> server;
  std::unique_ptr<ServerListener> terminals;

  std::mutex logMutex;
  std::vector<std::string> log;

  bool waitForLog(const std::string& line) {
    for (int i = 0; i < 100; ++i) {
      {
        // Locked for the search alone: holding the lock through the sleep would block the server
        // whenever it logs the awaited line. The tries add up to about five seconds.
        std::lock_guard lock(logMutex);
        if (std::find(log.begin(), log.end(), line) != log.end()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void SetUp() override {
    server::ServerOptions options;
    options.workDirectory = work;
    options.log = [this](std::string_view line) {
      std::lock_guard lock(logMutex);
      // The view is copied into a string of the test's own, as its text need not outlive the call.
      log.emplace_back(line);
    };
    options.programDirectory = RECLENS_PROGRAM_DIR;
    server = std::make_unique<server::Server>(options);
    server->defineTransaction("TNF1", "TNFORM");
    server->defineTransaction("TNP1", "TNPRINT");
    // Port 0 lets the system choose; port() tells the tests which one it became.
    terminals = std::make_unique<ServerListener>(*server, ListenerSettings{"127.0.0.1", 0}, work);
  }
  void TearDown() override {
    // The listener was built on a reference to the server, so it goes first; the directory goes
    // once both have stopped using it.
    terminals.reset();
    server.reset();
    std::filesystem::remove_all(work);
  }
  int port() const { return terminals->port(); }
};

TEST_F(EndToEnd, FormConversation) {
  S3270 t;
  ASSERT_TRUE(t.connect(port(), "TRM1"));
  ASSERT_TRUE(t.type("TNF1"));
  ASSERT_TRUE(t.enter());
  // Can be read at once: enter() has already waited for the unlocked keyboard.
  EXPECT_EQ(t.line(0).substr(30, 11), "TN3270 TEST");
  EXPECT_EQ(t.line(4).substr(1, 5), "NAME:");
  EXPECT_EQ(t.cursor(), bms::at(4, 20));

  ASSERT_TRUE(t.enter());  // nothing typed
  EXPECT_EQ(trimmed(t.line(22)), " NOTHING TYPED");
  EXPECT_EQ(t.cursor(), bms::at(6, 20));

  ASSERT_TRUE(t.moveCursor(4, 20));
  ASSERT_TRUE(t.type("ALICE"));
  ASSERT_TRUE(t.moveCursor(6, 20));
  ASSERT_TRUE(t.type("Zürich"));
  ASSERT_TRUE(t.enter());
  EXPECT_EQ(trimmed(t.line(22)), " HELLO ALICE FROM Zürich");
  EXPECT_EQ(t.line(4).substr(20, 5), "ALICE");
  EXPECT_EQ(t.cursor(), bms::at(6, 20));

  ASSERT_TRUE(t.pf(7));
  // The last answer left the cursor at row 6, column 20, and 6 * 80 + 20 = 500 is what PF7 sends
  // along.
  EXPECT_EQ(trimmed(t.line(22)), " KEY F7 CURSOR 500");
  EXPECT_EQ(t.cursor(), bms::at(4, 20));
  ASSERT_TRUE(t.pa(2));
  // PA2 sends its key code, 0x6E, without a cursor address, so the program sees 0 although the
  // cursor stands in the form. CLEAR, 0x6D, behaves the same.
  EXPECT_EQ(trimmed(t.line(22)), " KEY 6E CURSOR 0");
  ASSERT_TRUE(t.clear());  // the conversation takes CLEAR too
  EXPECT_EQ(trimmed(t.line(22)), " KEY 6D CURSOR 0");
  EXPECT_EQ(t.line(0).substr(30, 11), "TN3270 TEST");

  ASSERT_TRUE(t.pf(3));
  EXPECT_EQ(trimmed(t.line(0)), "GOODBYE");
  ASSERT_TRUE(t.clear());  // no conversation: a clear screen, ready for a transaction id
  for (const std::string& line : t.screen()) EXPECT_EQ(trimmed(line), "");
  ASSERT_TRUE(t.enter());  // nothing typed: no task, the keyboard is free again
  ASSERT_TRUE(t.type("TNF1"));
  ASSERT_TRUE(t.enter());
  EXPECT_EQ(t.line(0).substr(30, 11), "TN3270 TEST");
}

TEST_F(EndToEnd, TerminalsDoNotDisturbEachOther) {
  S3270 first, second;
  ASSERT_TRUE(first.connect(port(), "TRM1"));
  ASSERT_TRUE(second.connect(port(), "TRM2"));
  ASSERT_TRUE(first.type("TNF1") && first.enter());
  ASSERT_TRUE(second.type("TNF1") && second.enter());
  ASSERT_TRUE(first.type("ONE") && first.enter());
  // Nothing was typed into the second field, so the message ends after FROM once trailing blanks
  // are cut.
  EXPECT_EQ(trimmed(first.line(22)), " HELLO ONE FROM");
  { S3270 gone; ASSERT_TRUE(gone.connect(port(), "TRM3")); ASSERT_TRUE(gone.type("TNF1")); }
  // The second terminal's form must still work after another terminal's conversation step and a
  // third one's departure.
  ASSERT_TRUE(second.type("TWO") && second.enter());
  EXPECT_EQ(trimmed(second.line(22)), " HELLO TWO FROM");
  // The name of a terminal that left is free again, and its conversation is gone.
  S3270 again;
  // The server may take a moment to notice that the old TRM3 has left, so connecting is tried for
  // a while.
  for (int i = 0; i < 50 && !again.connect(port(), "TRM3"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(again.connected());
  // The earlier TRM3 typed a transaction id but never sent it. If any of that had survived, this
  // Enter would start the form; a blank screen shows it hasn't.
  ASSERT_TRUE(again.enter());
  for (const std::string& line : again.screen()) EXPECT_EQ(trimmed(line), "");
}

TEST_F(EndToEnd, PrinterSessionAndSpoolHoldTheSamePages) {
  // Has to exist before pr3287 starts, since the shell command appends to a file in it.
  const auto out = freshDirectory("printed");
  const auto printed = out / "printed.txt";
  Process pr3287({"pr3287", "-codepage", "cp037", "-blanklines", "-command",
                  "cat >> " + printed.string(), "RPRN@127.0.0.1:" + std::to_string(port())});
  S3270 t;
  ASSERT_TRUE(t.connect(port(), "TRM1"));
  // The printer connects on its own time; starting the print earlier could find no terminal RPRN.
  ASSERT_TRUE(waitForLog("terminal RPRN connected"));
  ASSERT_TRUE(t.type("TNF1") && t.enter());
  ASSERT_TRUE(t.pf(5));
  EXPECT_EQ(trimmed(t.line(22)), " PRINT STARTED RESP=0");

  const std::string expected = expectedPrint();
  std::string got;
  // Waits up to about 15 seconds for enough bytes, because the pages arrive piece by piece. Only
  // the comparison afterwards judges the content.
  for (int i = 0; i < 150 && got.size() < expected.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    got = fileText(printed);
  }
  EXPECT_EQ(got, expected);
  std::vector<std::filesystem::path> spooled;
  // The same print must also lie in the spool directory, as exactly one file.
  for (const auto& entry : std::filesystem::directory_iterator(work / "spool")) spooled.push_back(entry.path());
  ASSERT_EQ(spooled.size(), 1u);
  EXPECT_EQ(fileText(spooled[0]), expected);
  std::filesystem::remove_all(out);
}

TEST(ServerExecutable, ListensStopsCleanlyAndAnswersATerminal) {
  const auto work = freshDirectory("server");
  Process server({RECLENS_BINARY_DIR "/bin/reclens-server", "--work", work.string(), "--port", "0"},
                 (work / "stderr.txt").string());
  std::string port;
  for (int i = 0; i < 600 && port.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // With --port 0 the server picks its port and writes it to this file; the loop allows about 30
    // seconds for it to appear.
    port = fileText(work / "tn3270.port");
  }
  // Must hold before std::stoi below, which throws on an empty string.
  ASSERT_FALSE(port.empty());
  {
    S3270 t;
    ASSERT_TRUE(t.connect(std::stoi(port)));
    ASSERT_TRUE(t.type("NOPE") && t.enter());
    EXPECT_EQ(trimmed(t.line(0)), "TRANSACTION NOPE IS NOT DEFINED");
    // Ctrl-C at the terminal the server runs in ends it cleanly.
    kill(server.pid(), SIGINT);
    // Terminal t is still connected here, so the server has to end with status 0 while a session
    // is open.
    EXPECT_EQ(server.stop(), 0);
  }
  EXPECT_NE(fileText(work / "server.log").find("stopping on SIGINT"), std::string::npos);
  std::filesystem::remove_all(work);
}

TEST(RunCommand, StartsTheServerTellsHowToConnectAndStopsOnCtrlC) {
  const auto dir = freshDirectory("run");
  const auto output = dir / "output.txt";
  // env sets the variables and then becomes the script, so the pid held by run is the script's
  // own.
  Process run({"env", "RECLENS_NO_BUILD=1", "RECLENS_NO_DEMO=1", "RECLENS_BUILD=" RECLENS_BINARY_DIR,
               "RECLENS_PORT=0",
               RECLENS_SOURCE_DIR "/scripts/run", (dir / "work").string()},
              output.string());
  std::string said;
  // The run command checks its packages and build first: give it time on a busy machine.
  for (int i = 0; i < 1200 && said.find("Press Ctrl-C") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    said = fileText(output);
  }
  // Ends right before the port number: std::stoi below starts there and stops at the first
  // character that isn't a digit.
  const std::string connect = "c3270 -model 3279-2 -codepage cp037 127.0.0.1:";
  const std::size_t at = said.find(connect);
  ASSERT_NE(at, std::string::npos) << said;
  {
    S3270 t;
    ASSERT_TRUE(t.connect(std::stoi(said.substr(at + connect.size()))));
    ASSERT_TRUE(t.type("NOPE") && t.enter());
    EXPECT_EQ(trimmed(t.line(0)), "TRANSACTION NOPE IS NOT DEFINED");
  }
  // Reaches the script and the server it started together, as Ctrl-C at a terminal does. The
  // status checked next is the script's; the server's own ending shows in its log.
  run.interrupt();
  EXPECT_EQ(run.stop(), 0);
  const std::string log = fileText(dir / "work" / "server.log");
  EXPECT_NE(log.find("stopping on SIGINT"), std::string::npos) << log << fileText(output);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tn3270
