#include "tn3270/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <system_error>
#include <thread>

namespace tn3270 {
bool isValidTerminalId(const std::string& name) {
  if (name.empty() || name.size() > 4) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

Listener::Listener(TerminalHost& host, ListenerSettings settings)
    : host_(host), settings_(std::move(settings)) {}

Listener::~Listener() { stop(); }

void Listener::addPrinter(std::string name) {
  std::lock_guard lock(mutex_);
  printers_.push_back(std::move(name));
}

void Listener::start() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(settings_.port));
  if (inet_pton(AF_INET, settings_.address.c_str(), &address.sin_addr) != 1)
    throw std::system_error(EINVAL, std::generic_category(),
                            "not an IPv4 address: " + settings_.address);
  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
  const int yes = 1;
  setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
      listen(socket_, 128) < 0) {
    const int error = errno;
    close(socket_);
    socket_ = -1;
    throw std::system_error(error, std::generic_category(),
                            "TN3270 listener on " + settings_.address + ":" +
                                std::to_string(settings_.port));
  }
  socklen_t length = sizeof address;
  getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  wakeup_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  thread_ = std::thread([this] { acceptLoop(); });
}

void Listener::stop() {
  if (!thread_.joinable()) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto n = write(wakeup_, &one, sizeof one);
  thread_.join();
  close(socket_);
  close(wakeup_);
  socket_ = wakeup_ = -1;
  std::vector<std::shared_ptr<Session>> sessions;
  {
    std::lock_guard lock(mutex_);
    sessions.swap(sessions_);
  }
  for (auto& session : sessions) session->stop();
  for (auto& session : sessions) session->join();
}

std::size_t Listener::sessionCount() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void Listener::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{socket_, POLLIN, 0}, {wakeup_, POLLIN, 0}};
    if (poll(fds, 2, 1000) < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) break;
    reapFinished();
    if (!(fds[0].revents & POLLIN)) continue;
    const int client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      // Out of descriptors the connection stays pending: wait a moment rather than spin on it.
      if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;  // or the client left before we took it
    }
    const int yes = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    try {
      auto session = std::make_shared<Session>(client, static_cast<SessionOwner&>(*this));
      session->start();  // kept only once it runs: one that never did would never finish
      std::lock_guard lock(mutex_);
      sessions_.push_back(std::move(session));
    } catch (const std::exception& e) {
      std::cerr << "TN3270: cannot start a session: " << e.what() << "\n";
      close(client);
    }
  }
}

void Listener::reapFinished() {
  std::vector<std::shared_ptr<Session>> done;
  {
    std::lock_guard lock(mutex_);
    auto split = std::stable_partition(sessions_.begin(), sessions_.end(),
                                       [](const auto& s) { return !s->finished(); });
    done.assign(split, sessions_.end());
    sessions_.erase(split, sessions_.end());
  }
  for (auto& session : done) session->join();
}

bool Listener::isPrinter(const std::string& name) {
  std::lock_guard lock(mutex_);
  return std::find(printers_.begin(), printers_.end(), name) != printers_.end();
}

DeviceAnswer Listener::bind(Session& session, const DeviceRequest& request) {
  const auto reject = [](std::uint8_t reason) { return DeviceAnswer{false, {}, reason}; };
  std::string name = request.deviceName;
  if (request.printer) {
    if (name.empty()) {
      std::lock_guard lock(mutex_);
      if (printers_.size() == 1) name = printers_.front();
    }
    if (!isPrinter(name)) return reject(tn3270e::kInvalidName);
  } else if (!name.empty()) {
    if (isPrinter(name)) return reject(tn3270e::kTypeNameError);
    if (!isValidTerminalId(name)) return reject(tn3270e::kInvalidName);
  }
  const std::string id = host_.connect(name, session.shared_from_this());
  if (id.empty()) return reject(name.empty() ? tn3270e::kUnknownError : tn3270e::kDeviceInUse);
  if (!name.empty() && id != name) {
    host_.disconnect(id);  // the name asked for was taken: the client is told, not renamed
    return reject(tn3270e::kDeviceInUse);
  }
  return {true, id, 0};
}

void Listener::attention(Session& session, const bms::Inbound& input) {
  host_.attention(session.deviceName(), input);
}

void Listener::closed(Session& session) {
  if (!session.deviceName().empty()) host_.disconnect(session.deviceName());
}

}  // namespace tn3270
