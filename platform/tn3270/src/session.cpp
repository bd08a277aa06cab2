#include "tn3270/session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>

#include "bms/map.h"
#include "tn3270/datastream.h"

namespace tn3270 {

Session::Session(int socket, SessionOwner& owner)
    : socket_(socket), wakeup_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), owner_(owner),
      protocol_(*this) {
  if (wakeup_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
}

Session::~Session() {
  stop();
  join();
  close(wakeup_);
}

void Session::start() {
  // The listener keeps the session until it has joined this thread.
  thread_ = std::thread([this] { run(); });
}

void Session::stop() {
  stopping_ = true;
  wake();
}

void Session::join() {
  if (thread_.joinable()) thread_.join();
}

void Session::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto n = write(wakeup_, &one, sizeof one);
}

void Session::send(const bms::Outbound& write) {
  if (!printer_) {
    if (write.freekb) awaitingAnswer_ = false;
    return enqueue({false, ds::encodeWrite(write, bms::kScreenSize)});
  }
  std::lock_guard lock(printMutex_);
  printLines(paper_.write(write));
}

void Session::taskStarted() {}

void Session::taskEnded() {
  if (!printer_) {
    awaitingAnswer_ = false;  // the task is over, whether or not it freed the keyboard
    return;
  }
  std::lock_guard lock(printMutex_);
  printLines(paper_.finish());
  if (printedInTask_) enqueue({true, {}});
  printedInTask_ = false;
}

void Session::attentionWithoutTask() {
  if (printer_) return;
  awaitingAnswer_ = false;
  bms::Outbound restore;
  restore.freekb = true;
  enqueue({false, ds::encodeWrite(restore, bms::kScreenSize)});
}

void Session::printLines(const std::vector<ds::PrintLine>& lines) {
  if (lines.empty()) return;
  printedInTask_ = true;
  enqueue({false, ds::encodePrint(lines)});
}

void Session::enqueue(Queued item) {
  if (finished_) return;
  {
    std::lock_guard lock(mutex_);
    queuedBytes_ += item.record.size();
    if (queuedBytes_ > kMaxQueued) {
      overflow_ = true;  // the client stopped reading: it will be disconnected
      queue_.clear();
    } else {
      queue_.push_back(std::move(item));
    }
  }
  wake();
}

DeviceAnswer Session::bind(const DeviceRequest& request) {
  // Set before the server has the device: it asks at once, and a print task may reach
  // the device as soon as it is connected.
  printer_ = request.printer;
  DeviceAnswer answer = owner_.bind(*this, request);
  if (answer.accepted) deviceName_ = answer.name;
  return answer;
}

void Session::ready() {
  bool nothingQueued;
  {
    std::lock_guard lock(mutex_);
    nothingQueued = queue_.empty();
  }
  // A display starts on a clear, unlocked screen, ready for a transaction id.
  if (!printer_ && nothingQueued) {
    bms::Outbound clear;
    clear.erase = true;
    clear.freekb = true;
    protocol_.sendRecord(ds::encodeWrite(clear, bms::kScreenSize));
  }
}

void Session::record(std::string_view datastream) {
  if (printer_) return;  // a printer's replies carry nothing for the server
  const ds::Decoded decoded = ds::decodeInbound(datastream, bms::kScreenSize);
  if (decoded.kind != ds::Decoded::Kind::Attention || awaitingAnswer_.exchange(true)) return;
  owner_.attention(*this, decoded.inbound);
}

void Session::takeQueued() {
  if (!protocol_.isReady()) return;  // kept until the client is in 3270 mode
  std::deque<Queued> items;
  {
    std::lock_guard lock(mutex_);
    items.swap(queue_);
    queuedBytes_ = 0;
  }
  for (const Queued& item : items) {
    if (item.endOfJob)
      protocol_.sendEndOfJob();
    else
      protocol_.sendRecord(item.record);
  }
}

bool Session::flush() {
  unsent_ += protocol_.takeOutput();
  if (unsent_.size() > kMaxQueued) return false;
  while (!unsent_.empty()) {
    const ssize_t n = ::send(socket_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    unsent_.erase(0, static_cast<std::size_t>(n));
  }
  return true;
}

void Session::run() {
  // Whatever goes wrong in one connection ends that connection, never the server.
  try {
    serve();
  } catch (const std::exception& e) {
    std::cerr << "TN3270: session " << deviceName_ << " ended: " << e.what() << "\n";
  }
  finished_ = true;
  shutdown(socket_, SHUT_RDWR);
  close(socket_);
  owner_.closed(*this);
}

void Session::serve() {
  const auto deadline = std::chrono::steady_clock::now() + kNegotiationTimeout;
  protocol_.open();
  char buffer[16 * 1024];
  while (!stopping_) {
    takeQueued();
    {
      std::lock_guard lock(mutex_);
      if (overflow_) break;
    }
    if (protocol_.failed() || !flush()) break;
    if (!protocol_.isReady() && std::chrono::steady_clock::now() > deadline) break;

    pollfd fds[2] = {{socket_, static_cast<short>(POLLIN | (unsent_.empty() ? 0 : POLLOUT)), 0},
                     {wakeup_, POLLIN, 0}};
    const int timeout = protocol_.isReady() ? -1 : 1000;
    if (poll(fds, 2, timeout) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] const auto n = read(wakeup_, &count, sizeof count);
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        break;
      }
      protocol_.receive({buffer, static_cast<std::size_t>(n)});
    }
  }
}

}  // namespace tn3270
