// The server process under load: keys beside tasks that wait for locks, a stop while
// external calls wait, terminal names taken again while work of an earlier connection
// runs, many terminals connecting at once, and threads that go once a flood has passed.
// Terminals are raw TN3270 clients where many are needed, s3270 where a name is.
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "cics/eib.h"
#include "demo_server.h"
#include "eci/wire.h"
#include "formats/eci_block.h"
#include "raw_terminal.h"
#include "s3270.h"
#include "tn3270/telnet.h"

namespace {

namespace fs = std::filesystem;
namespace aid = cics::aid;
using Clock = std::chrono::steady_clock;
using e2e::DemoServer;
using e2e::fileText;
using tn3270::testing::RawTerminal;
using namespace std::chrono_literals;

constexpr int kMenuName = 4 * 80 + 24;  // the menu's file or map name
constexpr int kFirstLine = e2e::kFirstListRow * 80 + 20;
// The first customer, whose record a tool holds for update.
const std::string kHeldRecord = "READ|C0001000| E Y |200|8||CUSTMAST";

std::string blankScreen() {
  std::string screen;
  for (int row = 0; row < 24; ++row) screen += std::string(80, ' ') + "\n";
  return screen;
}

std::size_t occurrences(const std::string& text, const std::string& wanted) {
  std::size_t count = 0;
  for (std::size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) ++count;
  return count;
}

// Waits until the server's log holds `wanted` `count` times.
bool logsTimes(const DemoServer& server, const std::string& wanted, std::size_t count) {
  const auto deadline = Clock::now() + 20s;
  while (occurrences(server.log(), wanted) < count) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

void startSession(RawTerminal& t) {
  ASSERT_TRUE(t.key(aid::kEnter, 4, {{0, "RLNS"}}));
  ASSERT_TRUE(t.shows("FILE OR MAP NAME")) << t.text();
}

// The customer file's list from its first record.
void openCustomerList(RawTerminal& t) {
  startSession(t);
  ASSERT_TRUE(t.key(aid::kPf1, kMenuName + 8, {{kMenuName, "CUSTMAST"}}));
  ASSERT_TRUE(t.key(aid::kPf1, 0));
  ASSERT_TRUE(t.shows("C0001000")) << t.text();
}

// The tool's answer to a read that found the record and locked it.
void holdFirstCustomer(control::testing::ToolProcess& tool) {
  const std::string answer = tool.call(kHeldRecord);
  ASSERT_TRUE(answer.starts_with("rc=0 abend= code=00 len=200 id=C0001000")) << answer;
}

int busyWorkers() { return std::max(4, static_cast<int>(std::thread::hardware_concurrency())); }

TEST(BusyServer, AKeyThatFindsNoFreeWorkerIsAnsweredBesideLockBlockedWorkers) {
  DemoServer server;
  auto holder = e2e::fileDriverClient(server.work());
  holdFirstCustomer(*holder);
  // More terminals than the workers the server starts without waiting, each a key away
  // from waiting for the record held.
  const int blocked = busyWorkers() + 8;
  std::vector<std::unique_ptr<RawTerminal>> waiting;
  for (int n = 0; n < blocked; ++n) {
    waiting.push_back(std::make_unique<RawTerminal>(server.port()));
    openCustomerList(*waiting.back());
  }
  RawTerminal probe(server.port());
  startSession(probe);
  for (int n = 0; n < blocked; ++n) {
    std::this_thread::sleep_for(20ms);  // the workers that are left fall asleep
    // Deleting the first customer reads it for update: that task waits for the lock. The
    // probe's key comes at the same moment, while a worker may still be counted free.
    waiting[static_cast<std::size_t>(n)]->press(aid::kPf11, kFirstLine);
    const auto sent = Clock::now();
    probe.press(aid::kEnter, kMenuName);
    ASSERT_TRUE(probe.answered(5s)) << "probe " << n << " not answered";
    EXPECT_LT(Clock::now() - sent, 1s) << "probe " << n;
  }
  for (auto& t : waiting) EXPECT_FALSE(t->answered(0ms)) << "a task that did not wait";
  EXPECT_EQ(holder->call("CLOSE").substr(0, 5), "rc=0 ");
  for (auto& t : waiting) EXPECT_TRUE(t->answered(30s));
}

TEST(BusyServer, AStopEndsAtOnceWhileExternalCallsWaitForLocks) {
  const std::string first = "P001 WIDGET  BLUE  0150", second = "P002 GADGET  RED   0075";
  DemoServer server([&](const fs::path& work) {
    e2e::defineParts(work);
    for (const std::string& part : {first, second}) e2e::putPart(e2e::partsDataSet(work), part);
  });
  // One tool changes the first part (its lock is kept to the end of its unit of work),
  // another holds the second for update; the first tool then waits for the second part,
  // and a third tool for the first.
  auto changer = e2e::fileDriverClient(server.work());
  auto holder = e2e::fileDriverClient(server.work());
  auto waiter = e2e::fileDriverClient(server.work());
  ASSERT_TRUE(changer->call("READ|P001| E Y |80|4||PARTS").starts_with("rc=0 abend= code=00"));
  ASSERT_TRUE(changer->call("REWRITE|P001|     |23||" + first + "|PARTS").starts_with("rc=0 abend= code=00"));
  ASSERT_TRUE(holder->call("READ|P002| E Y |80|4||PARTS").starts_with("rc=0 abend= code=00"));
  changer->send("READ|P002| E Y |80|4||PARTS");
  waiter->send("READ|P001| E Y |80|4||PARTS");
  std::this_thread::sleep_for(500ms);  // both calls are waiting for their locks

  // Backing out the idle unit lets the first tool's call go on; its unit, handed back, is
  // backed out in turn, and the third tool's call ends too, long before its lock wait.
  const auto stopping = Clock::now();
  EXPECT_EQ(server.stop(20s), 0);
  EXPECT_LT(Clock::now() - stopping, 5s);
}

// Terminals on the customer layout, printing it again and again until the object goes: a
// print task for RPRN is always running or waiting.
class Printing {
 public:
  Printing(int port, int count) {
    for (int n = 0; n < count; ++n) {
      terminals_.push_back(std::make_unique<RawTerminal>(port));
      startSession(*terminals_.back());
      if (!terminals_.back()->key(aid::kPf2, kMenuName + 8, {{kMenuName, "CUSTMAST"}})) ++failed_;
    }
    for (auto& t : terminals_)
      loops_.emplace_back([this, terminal = t.get()] {
        while (!stop_)
          if (!terminal->key(aid::kPf6, 0)) ++failed_;
      });
  }
  ~Printing() {
    stop_ = true;
    for (std::thread& loop : loops_) loop.join();
  }
  int failed() const { return failed_; }

 private:
  std::vector<std::unique_ptr<RawTerminal>> terminals_;
  std::vector<std::thread> loops_;
  std::atomic<bool> stop_{false};
  std::atomic<int> failed_{0};
};

TEST(BusyServer, APrinterConnectsUnderItsNameWhileTerminalsPrint) {
  DemoServer server;
  Printing printing(server.port(), 6);
  ASSERT_TRUE(logsTimes(server, "terminal RPRN: printed to", 50));
  for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
    const fs::path printed = server.work() / ("printed-" + std::to_string(attempt) + ".txt");
    tn3270::testing::Process printer({"pr3287", "-codepage", "cp037", "-blanklines", "-command",
                                      "cat >> " + printed.string(),
                                      "RPRN@127.0.0.1:" + std::to_string(server.port())});
    ASSERT_TRUE(logsTimes(server, "terminal RPRN connected", attempt)) << "attempt " << attempt;
    // The prints from then on come to the printer too.
    const auto deadline = Clock::now() + 20s;
    while (fileText(printed).find("RECORD LEVEL ACCESS") == std::string::npos && Clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    EXPECT_NE(fileText(printed).find("RECORD LEVEL ACCESS"), std::string::npos) << "attempt " << attempt;
    printer.stop();
    ASSERT_TRUE(logsTimes(server, "terminal RPRN disconnected", attempt)) << "attempt " << attempt;
  }
  EXPECT_EQ(printing.failed(), 0);
}

TEST(BusyServer, ADisplayReconnectsUnderItsNameWhileItsOldTaskWaits) {
  DemoServer server;
  auto holder = e2e::fileDriverClient(server.work());
  holdFirstCustomer(*holder);
  {
    e2e::Terminal before(server.port(), "TS01");
    ASSERT_TRUE(before.type("RLNS") && before.enter());
    ASSERT_TRUE(before.fill(4, 24, "CUSTMAST") && before.pf(1) && before.pf(1));
    ASSERT_TRUE(before.shows("C0001000")) << before.text();
    // The first step of a delete: a task that waits for the record held.
    ASSERT_TRUE(before.moveCursor(e2e::kFirstListRow, 20));
    before.abandon("PF(11)");
  }  // and the emulator goes, once it has sent the key
  ASSERT_TRUE(logsTimes(server, "terminal TS01 disconnected", 1));

  e2e::Terminal after(server.port(), "TS01");
  ASSERT_TRUE(logsTimes(server, "terminal TS01 connected", 2));
  EXPECT_EQ(after.text(), blankScreen());
  // The old task gets its record and ends; what it sends goes nowhere, and its
  // conversation is not the new connection's: ENTER on the clear screen starts nothing.
  EXPECT_EQ(holder->call("CLOSE").substr(0, 5), "rc=0 ");
  ASSERT_TRUE(after.enter());
  EXPECT_EQ(after.text(), blankScreen());
  ASSERT_TRUE(after.type("RLNS") && after.enter());
  EXPECT_TRUE(after.shows("FILE OR MAP NAME")) << after.text();
}

// The process's own soft limit of open files raised to its hard limit: false when that
// is below `needed`.
bool openFilesAtLeast(rlim_t needed) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur >= needed) return true;
  if (limit.rlim_max < needed) return false;
  limit.rlim_cur = limit.rlim_max;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Opens `count` connections to the server at once, without waiting for any.
std::vector<int> connectAll(int port, int count) {
  std::vector<int> sockets;
  for (int n = 0; n < count; ++n) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    EXPECT_GE(s, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int rc = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    EXPECT_TRUE(rc == 0 || errno == EINPROGRESS) << std::strerror(errno);
    sockets.push_back(s);
  }
  return sockets;
}

bool isGreeting(const std::string& said) {
  return said.size() >= 3 && static_cast<std::uint8_t>(said[0]) == tn3270::telnet::kIac;
}

// What the server first says on each connection, within 30 s: the greeting (the start of
// the negotiation, since the server speaks first) or the refusal line, once its
// connection is closed; empty where it said nothing.
std::vector<std::string> firstWords(const std::vector<int>& sockets) {
  std::vector<std::string> said(sockets.size());
  std::vector<bool> done(sockets.size(), false);
  std::size_t count = 0;
  const auto deadline = Clock::now() + 30s;
  while (count < sockets.size() && Clock::now() < deadline) {
    std::vector<pollfd> waiting;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < sockets.size(); ++i)
      if (!done[i]) {
        waiting.push_back({sockets[i], POLLIN, 0});
        which.push_back(i);
      }
    if (poll(waiting.data(), waiting.size(), 200) <= 0) continue;
    for (std::size_t k = 0; k < waiting.size(); ++k) {
      if (!(waiting[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const std::size_t i = which[k];
      char buffer[256];
      const ssize_t n = recv(sockets[i], buffer, sizeof buffer, 0);
      if (n > 0) said[i].append(buffer, static_cast<std::size_t>(n));
      if (isGreeting(said[i]) || n == 0 || (n < 0 && errno != EAGAIN)) {
        done[i] = true;
        ++count;
      }
    }
  }
  return said;
}

TEST(BusyServer, AThousandTerminalsConnectingAtOnceAreAllGreeted) {
  constexpr int kTerminals = 1000;
  if (!openFilesAtLeast(kTerminals + 200)) GTEST_SKIP() << "this process may not open enough files";
  // A new server with the soft limit of open files most systems start programs with.
  DemoServer server({}, {}, {}, {"prlimit", "--nofile=1024:"});
  const std::vector<int> sockets = connectAll(server.port(), kTerminals);
  const std::vector<std::string> said = firstWords(sockets);
  EXPECT_EQ(std::count_if(said.begin(), said.end(), isGreeting), kTerminals);
  for (int s : sockets) close(s);
  EXPECT_EQ(server.log().find("open files"), std::string::npos) << server.log();
}

TEST(BusyServer, ConnectionsPastTheOpenFilesLimitAreRefusedAndLogged) {
  constexpr int kTerminals = 400;
  if (!openFilesAtLeast(kTerminals + 200)) GTEST_SKIP() << "this process may not open enough files";
  // A hard limit of open files far below what a thousand terminals need.
  DemoServer server({}, {}, {}, {"prlimit", "--nofile=256:256"});
  EXPECT_NE(server.log().find("open files: at most 256 (the system's limit)"), std::string::npos) << server.log();
  RawTerminal user(server.port());  // at work before the flood, and after it
  startSession(user);
  const std::vector<int> sockets = connectAll(server.port(), kTerminals);
  const std::vector<std::string> said = firstWords(sockets);
  const auto greeted = std::count_if(said.begin(), said.end(), isGreeting);
  const auto refused = std::count_if(said.begin(), said.end(), [](const std::string& line) {
    return line.starts_with("TOO MANY TERMINALS CONNECTED");
  });
  EXPECT_GT(greeted, 100);  // the terminal at work is not among them
  EXPECT_GT(refused, 0);
  EXPECT_EQ(greeted + refused, kTerminals) << "connections the server said nothing to";
  for (int s : sockets) close(s);
  EXPECT_NE(server.log().find("no file descriptor left for another connection"), std::string::npos)
      << server.log();
  EXPECT_TRUE(user.key(aid::kEnter, kMenuName)) << "the terminal at work is not answered after the flood";
}

int externalCallConnection(const fs::path& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  return fd;
}

// A call of the general file driver, its COMMAREA all blanks (refused by the driver's
// checks), sent on a connection of its own and never read.
int unreadCall(const fs::path& socketPath) {
  const int fd = externalCallConnection(socketPath);
  constexpr int kCommarea = 8400;
  std::vector<char> request(eci::wire::RequestHeader::kLength + kCommarea, ' ');
  const bytes::Area area(request);
  area.setText(eci::wire::RequestHeader::kMagic, eci::wire::kRequestMagic);
  const bytes::Area block(area.raw(eci::wire::RequestHeader::kBlock));
  using Block = formats::EciParameterBlock;
  block.setNumber(Block::kCallType, 0);
  block.setText(Block::kProgramName, "RLFAADRV");
  block.setText(Block::kUserId, "RECLENS");
  block.setText(Block::kPassword, "RECLENS");
  block.setNumber(Block::kCommareaLength, kCommarea);
  block.setNumber(Block::kExtendMode, formats::EciExtendMode::kEnd);
  block.setNumber(Block::kTimeout, 0);
  eci::wire::sendAll(fd, request);
  return fd;
}

TEST(BusyServer, ThreadsGoBackToRestAfterAFloodOfExternalCallClients) {
  ::unsetenv("RECLENS_ECI_USERID");
  ::unsetenv("RECLENS_ECI_PASSWORD");
  DemoServer server;
  const long resting = server.threads();
  std::vector<int> clients;
  for (int n = 0; n < 150; ++n) clients.push_back(unreadCall(server.work() / "eci.sock"));
  for (int n = 0; n < 100; ++n) clients.push_back(externalCallConnection(server.work() / "eci.sock"));
  std::this_thread::sleep_for(1s);  // the calls are made
  const long flooded = server.threads();
  for (int fd : clients) close(fd);
  const auto deadline = Clock::now() + 30s;
  while (server.threads() > resting && Clock::now() < deadline) std::this_thread::sleep_for(100ms);
  EXPECT_LE(server.threads(), resting) << "at rest " << resting << ", in the flood " << flooded;
}

}  // namespace
