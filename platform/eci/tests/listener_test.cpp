// The listener as a peer meets it on its socket: requests that never arrive whole, and
// connections that say nothing or the wrong thing, cost it no thread.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "cics/no_file_control.h"
#include "eci/listener.h"
#include "eci/wire.h"
#include "formats/eci_block.h"

namespace {

namespace fs = std::filesystem;
using Block = formats::EciParameterBlock;

struct ReturningRunner final : eci::ProgramRunner {
  std::unique_ptr<cics::FileCommands> beginUnitOfWork() override {
    return std::make_unique<cics::NoFileControl>();
  }
  std::optional<std::string> run(std::string_view, std::span<char>, cics::FileCommands&) override {
    return std::nullopt;
  }
};

std::size_t threadsOfThisProcess() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

class ListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("reclens-listener-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    listen({.requestDeadline = std::chrono::milliseconds(200)});
  }
  void listen(const eci::ListenerOptions& options) {
    listener_.reset();
    listener_ = std::make_unique<eci::Listener>(dir_ / "eci.sock", eci::Credentials{"TESTER", "S3CRET"}, runner_,
                                                nullptr, options);
  }
  void TearDown() override {
    for (int fd : fds_) ::close(fd);
    listener_.reset();
    fs::remove_all(dir_);
  }

  int connectToListener() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (dir_ / "eci.sock").c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    fds_.push_back(fd);
    return fd;
  }
  // A request header for a COMMAREA of `length` bytes, in extended mode.
  static std::vector<char> header(const std::string& password, int length) {
    std::vector<char> request(eci::wire::RequestHeader::kLength, '\0');
    const bytes::Area area(request);
    area.setText(eci::wire::RequestHeader::kMagic, eci::wire::kRequestMagic);
    const bytes::Area block(area.raw(eci::wire::RequestHeader::kBlock));
    block.setText(Block::kProgramName, "PROG");
    block.setText(Block::kUserId, "TESTER");
    block.setText(Block::kPassword, password);
    block.setNumber(Block::kCommareaLength, length);
    block.setNumber(Block::kExtendMode, 1);
    return request;
  }
  // The return code of a whole request of `length` bytes, or 1 when no answer came.
  static int call(int fd, const std::string& password, int length = 8) {
    std::vector<char> request = header(password, length);
    request.resize(request.size() + static_cast<std::size_t>(length), ' ');
    std::vector<char> answer(eci::wire::ResponseHeader::kLength + static_cast<std::size_t>(length));
    if (!eci::wire::sendAll(fd, request) || !eci::wire::receiveAll(fd, answer)) return 1;
    return static_cast<int>(*bytes::Area(answer).number(eci::wire::ResponseHeader::kReturnCode));
  }

  fs::path dir_;
  ReturningRunner runner_;
  std::unique_ptr<eci::Listener> listener_;
  std::vector<int> fds_;
};

TEST_F(ListenerTest, ARequestShorterThanItsLengthIsDroppedAtItsDeadline) {
  const int fd = connectToListener();
  std::vector<char> part = header("S3CRET", 100);
  part.resize(part.size() + 10, ' ');
  ASSERT_TRUE(eci::wire::sendAll(fd, part));
  char byte = 0;
  EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "the connection is still held";
}

TEST_F(ListenerTest, SilentAndRefusedConnectionsCostNoThread) {
  ASSERT_EQ(call(connectToListener(), "S3CRET"), formats::EciReturn::kOk);  // its worker is made
  const std::size_t before = threadsOfThisProcess();
  for (int i = 0; i < 40; ++i) connectToListener();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(call(connectToListener(), "WRONG"), formats::EciReturn::kNotAuthorized);
  // Answered after every connection before it was accepted.
  EXPECT_EQ(call(connectToListener(), "S3CRET"), formats::EciReturn::kOk);
  // At most one more worker, should the first not be back waiting when the last call came.
  EXPECT_LE(threadsOfThisProcess(), before + 1);
}

TEST_F(ListenerTest, AConnectionPastTheLimitIsClosedAndThoseBelowItServed) {
  listen({.maxConnections = 2});
  const int first = connectToListener();
  connectToListener();
  char byte = 0;
  EXPECT_EQ(::recv(connectToListener(), &byte, 1, 0), 0);
  EXPECT_EQ(call(first, "S3CRET"), formats::EciReturn::kOk);
}

}  // namespace
