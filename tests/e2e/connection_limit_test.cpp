// TN3270 connections at the server process: a limit past which a client is told and
// closed while the terminals below it are served, and idle connections that cost the
// server no threads.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "demo_server.h"

namespace {

using e2e::DemoServer;
using tn3270::testing::S3270;

// A connection that says nothing.
int silentConnection(int port) { return tn3270::testing::loopbackConnection(port, 10); }

// What the server sends a connection until it closes it (or for the first second).
std::string readUntilClosed(int s) {
  timeval limit{1, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string got;
  char buffer[512];
  for (ssize_t n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

bool showsMenu(S3270& t) {
  if (!t.type("RLNS") || !t.enter()) return false;
  for (const std::string& line : t.screen())
    if (line.find("FILE OR MAP NAME") != std::string::npos) return true;
  return false;
}

TEST(ConnectionLimit, PastTheLimitAClientIsToldWhileTerminalsBelowItAreServed) {
  DemoServer server({}, {}, {"--max-terminals", "4"});
  const int idle1 = silentConnection(server.port());
  const int idle2 = silentConnection(server.port());
  ASSERT_GE(idle1, 0);
  ASSERT_GE(idle2, 0);
  S3270 named, unnamed;
  ASSERT_TRUE(named.connect(server.port(), "TRM1"));
  ASSERT_TRUE(unnamed.connect(server.port()));

  const int past = silentConnection(server.port());
  ASSERT_GE(past, 0);
  EXPECT_EQ(readUntilClosed(past), "TOO MANY TERMINALS CONNECTED (AT MOST 4): TRY AGAIN LATER\r\n");
  close(past);
  // An emulator shows the line as text on its screen.
  S3270 refused;
  refused.connect(server.port(), "TRM2");
  EXPECT_EQ(refused.line(0).rfind("TOO MANY TERMINALS CONNECTED (AT MOST 4): TRY AGAIN LATER", 0), 0u)
      << refused.line(0);

  EXPECT_TRUE(showsMenu(named));
  EXPECT_TRUE(showsMenu(unnamed));

  // A connection that goes makes room for the next.
  close(idle1);
  S3270 next;
  bool connected = false;
  for (int attempt = 0; attempt < 50 && !connected; ++attempt) {
    connected = next.connect(server.port(), "TRM2");
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(connected);
  EXPECT_TRUE(showsMenu(next));
  close(idle2);
}

TEST(ConnectionLimit, IdleTerminalsCostTheServerNoThreads) {
  DemoServer server;
  S3270 first;
  ASSERT_TRUE(first.connect(server.port()));
  ASSERT_TRUE(showsMenu(first));
  const long threads = server.threads();
  std::vector<std::unique_ptr<S3270>> idle;
  for (int n = 0; n < 20; ++n) {
    idle.push_back(std::make_unique<S3270>());
    ASSERT_TRUE(idle.back()->connect(server.port())) << n;
  }
  EXPECT_EQ(server.threads(), threads);
  ASSERT_TRUE(showsMenu(*idle.back()));
}

}  // namespace
