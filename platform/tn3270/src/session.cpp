#include "tn3270/session.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "bms/map.h"
#include "tn3270/datastream.h"

namespace tn3270 {

namespace {
bms::Inbound decodeAttention(std::string_view record) {
  return ds::decodeAttention(record, bms::kScreenSize);  // its kind found when it was read
}
}  // namespace

Session::Session(int socket, SessionOwner& owner, std::uint64_t key)
    : socket_(socket), owner_(owner), key_(key), protocol_(*this) {
  fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
}

Session::~Session() {
  std::lock_guard lock(mutex_);
  // After close the descriptor number may already belong to another connection, so it must not be
  // closed twice.
  if (!closed_) ::close(socket_);
}

void Session::open() {
  std::lock_guard lock(mutex_);
  protocol_.open();
  // The failure cannot be returned from here; failed_ makes the next readable or writable report
  // the session as dead.
  if (!flush()) failed_ = true;
}

bool Session::negotiationExpired(std::chrono::steady_clock::time_point now) const {
  return !negotiated_ && now - openedAt_ > kNegotiationTimeout;
}

bool Session::readable() {
  char buffer[16 * 1024];
  const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
  if (n == 0) return false;
  // Having nothing to read, or being interrupted, is no reason to end the session.
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  bool alive;
  {
    std::lock_guard lock(mutex_);
    protocol_.receive({buffer, static_cast<std::size_t>(n)});
    alive = !protocol_.failed() && !failed_ && flush();
  }
  // Runs without mutex_ because the server may answer at once through send, which takes it.
  // Attentions received just before a failure are delivered too.
  deliverAttentions();
  return alive;
}

bool Session::writable() {
  std::lock_guard lock(mutex_);
  return !failed_ && flush();
}

void Session::close() {
  {
    std::lock_guard lock(mutex_);
    // A second call stops here, so the owner is told once.
    if (closed_) return;
    closed_ = true;
    shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
  }
  // The lock is released by now, so the owner may call back into the session.
  owner_.closed(*this);
}

void Session::deliverAttentions() {
  std::vector<bms::EncodedInbound> attentions;
  {
    std::lock_guard lock(mutex_);
    attentions.swap(attentions_);
  }
  for (bms::EncodedInbound& input : attentions) owner_.attention(*this, std::move(input));
}

// ---- what the server sends ----

void Session::send(const bms::Outbound& write) {
  if (!printer_) {
    // Cleared before the write goes out: a quick client could otherwise press its next key while
    // record still drops attentions.
    if (write.freekb) awaitingAnswer_ = false;
    return output({false, ds::encodeWrite(write, bms::kScreenSize)});
  }
  // Held until the lines are queued, so pages from two threads cannot change places or mix in
  // paper_.
  std::lock_guard lock(printMutex_);
  printLines(paper_.write(write));
}

void Session::taskEnded() {
  if (!printer_) {
    awaitingAnswer_ = false;  // the task is over, whether or not it freed the keyboard
    return;
  }
  std::lock_guard lock(printMutex_);
  printLines(paper_.finish());
  // The end-of-job item follows the last lines and is left out when the task printed nothing.
  if (printedInTask_) output({true, {}});
  printedInTask_ = false;
}

void Session::attentionWithoutTask() {
  if (printer_) return;
  awaitingAnswer_ = false;
  bms::Outbound restore;
  // A write with nothing but the keyboard restore: the screen stays as it is and the user can type
  // again.
  restore.freekb = true;
  output({false, ds::encodeWrite(restore, bms::kScreenSize)});
}

void Session::printLines(const std::vector<ds::PrintLine>& lines) {
  if (lines.empty()) return;
  printedInTask_ = true;
  output({false, ds::encodePrint(lines)});
}

void Session::output(Queued item) {
  std::lock_guard lock(mutex_);
  if (closed_ || failed_) return;
  if (!protocol_.isReady()) {  // kept until the client is in 3270 mode
    beforeReadyBytes_ += item.record.size();
    beforeReady_.push_back(std::move(item));
    if (beforeReadyBytes_ > kMaxQueued) outputNotTaken_ = failed_ = true;
  } else {
    frame(item);
    if (!flush()) failed_ = true;
  }
  // The event loop notices a failure when the socket wakes it.
  if (failed_) shutdown(socket_, SHUT_RDWR);
}

void Session::frame(const Queued& item) {
  if (item.endOfJob)
    protocol_.sendEndOfJob();
  else
    protocol_.sendRecord(item.record);
}

bool Session::flush() {
  if (closed_) return false;
  protocol_.moveOutputTo(unsent_);
  std::size_t sent = 0;
  while (sent < unsent_.size()) {
    const ssize_t n = ::send(socket_, unsent_.data() + sent, unsent_.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      break;
    }
    sent += static_cast<std::size_t>(n);
  }
  unsent_.erase(0, sent);
  if (unsent_.size() > kMaxQueued) {
    outputNotTaken_ = true;
    return false;
  }
  const bool wants = !unsent_.empty();
  if (wants != wantsToWrite_) {
    wantsToWrite_ = wants;
    owner_.wantsToWrite(*this, wants);
  }
  return true;
}

// ---- the protocol's calls (with mutex_ held) ----

DeviceAnswer Session::bind(const DeviceRequest& request) {
  // Set before the server has the device: it asks at once, and a print task may reach
  // the device as soon as it is connected.
  printer_ = request.printer;
  DeviceAnswer answer = owner_.bind(*this, request);
  if (answer.accepted) deviceName_ = answer.name;
  return answer;
}

void Session::ready() {
  negotiated_ = true;
  // A display starts on a clear, unlocked screen, ready for a transaction id.
  if (!printer_ && beforeReady_.empty()) {
    bms::Outbound clear;
    clear.erase = true;
    clear.freekb = true;
    protocol_.sendRecord(ds::encodeWrite(clear, bms::kScreenSize));
  }
  // Framed directly because output would lock mutex_ again. The bytes leave with the flush in
  // readable, once receive has returned.
  for (const Queued& item : beforeReady_) frame(item);
  beforeReady_.clear();
  beforeReadyBytes_ = 0;
}

void Session::record(std::string_view datastream) {
  if (printer_) return;  // a printer's replies carry nothing for the server
  if (ds::inboundKind(datastream, bms::kScreenSize) != ds::Decoded::Kind::Attention ||
      awaitingAnswer_.exchange(true))
    return;
  // Decoded where it is used: see bms::EncodedInbound.
  attentions_.push_back({std::string(datastream), &decodeAttention});
}

}  // namespace tn3270
