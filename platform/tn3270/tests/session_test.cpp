// A session on one end of a socket pair whose other end the test holds, as the listener's
// event loop drives it: what it keeps for a client that does not read.
#include "tn3270/session.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "bms/geometry.h"

namespace tn3270 {
namespace {

struct Owner final : SessionOwner {
  DeviceAnswer bind(Session&, const DeviceRequest& request) override { return {true, request.deviceName, 0}; }
  void attention(Session&, bms::EncodedInbound&&) override {}
  void closed(Session&) override {}
  void wantsToWrite(Session&, bool) override {}
};

TEST(Session, AClientThatTakesNoOutputFailsTheSessionOnceAFewScreensWait) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const int small = 4096;  // the kernel holds little of what the client does not read
  setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  Owner owner;
  auto session = std::make_shared<Session>(ends[0], owner, 2);
  session->open();
  const std::string negotiation = "\xFF\xFB\x28\xFF\xFA\x28\x02\x07IBM-3278-2\x01SLOW\xFF\xF0"
                                  "\xFF\xFA\x28\x03\x07\xFF\xF0";
  ASSERT_EQ(write(ends[1], negotiation.data(), negotiation.size()), static_cast<ssize_t>(negotiation.size()));
  ASSERT_TRUE(session->readable());
  ASSERT_EQ(session->deviceName(), "SLOW");

  bms::Outbound screen;
  screen.erase = true;
  const std::size_t screenBytes = bms::kScreenSize - 80;
  screen.text = std::string(screenBytes, 'X');
  // A few screens' worth waits, some hundreds of KiB at most: then the session fails, so
  // that a thousand such clients cannot take the server's memory.
  std::size_t sent = 0;
  for (; sent < 1024 * 1024 && !session->outputNotTaken(); sent += screenBytes) session->send(screen);
  EXPECT_TRUE(session->outputNotTaken());
  EXPECT_LE(sent, 512u * 1024);
  EXPECT_GT(sent, 16 * screenBytes) << "not even a few screens";
  EXPECT_FALSE(session->writable());
  session->close();
  close(ends[1]);
}

}  // namespace
}  // namespace tn3270
