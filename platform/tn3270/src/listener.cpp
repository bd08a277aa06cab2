/*
 * Accepts terminal connections over TCP and runs their sessions on one to four epoll threads. The
 * first loop also watches the listening socket: it accepts a client, gives it a key and queues it
 * for the loop that key selects, which then opens, reads, writes and ends it. A loop's session map
 * is touched by its own thread alone until stop() has joined the threads; the incoming queue,
 * behind a mutex, is where sessions change hands. When a session asks for a device, bind() checks
 * the name against the printers and gets a terminal id from the host.
 */
#include "tn3270/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace tn3270 {

namespace {
// Keys of the event loop's own descriptors; sessions count from kFirstSession.
constexpr std::uint64_t kListening = 0;
constexpr std::uint64_t kWakeup = 1;
constexpr std::uint64_t kFirstSession = 2;
// EPOLLOUT is left out: epoll is level-triggered here, so a socket with room to send would wake
// the loop without pause. wantsToWrite() adds it while a session asks for it.
constexpr std::uint32_t kSessionEvents = EPOLLIN | EPOLLRDHUP;

// The key travels in the event's data and comes back from epoll_wait, which is how eventLoop()
// tells its own descriptors from a session's.
void watch(int epoll, int op, int descriptor, std::uint64_t key, std::uint32_t events) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = key;
  epoll_ctl(epoll, op, descriptor, &event);
}

// The longest queue of connections not yet accepted that the system allows (listen cuts a
// larger backlog down to it): terminals connecting all at once (as after a restart) wait
// there to be greeted, since the server speaks first.
constexpr int kLargestBacklog = std::numeric_limits<int>::max();

// Holds one descriptor slot in reserve for refuseWithoutDescriptor(); negative when none could be
// had.
int spareDescriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }
}  // namespace

// One to four capital letters or digits: "T001" passes, "t001" and "TERM1" do not.
bool isValidTerminalId(const std::string& name) {
  if (name.empty() || name.size() > 4) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

Listener::Listener(TerminalHost& host, ListenerSettings settings)
    : host_(host), settings_(std::move(settings)) {
  // acceptAll() casts this limit to an unsigned type, where a negative value would become a huge
  // one.
  if (settings_.maxConnections < 1 || settings_.maxConnections > ListenerSettings::kMostMaxConnections)
    throw std::invalid_argument("TN3270 connections at most: not between 1 and " +
                                std::to_string(ListenerSettings::kMostMaxConnections));
}

// stop() returns at once when no loops exist, so an earlier explicit stop() does no harm.
Listener::~Listener() { stop(); }

// Locked because the event loops read the list in bind() and isPrinter().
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
      listen(socket_, kLargestBacklog) < 0) {
    // Saved first, as close() may overwrite errno.
    const int error = errno;
    close(socket_);
    socket_ = -1;
    throw std::system_error(error, std::generic_category(),
                            "TN3270 listener on " + settings_.address + ":" +
                                std::to_string(settings_.port));
  }
  // Reads back the port really bound: with port 0 in the settings the system picks a free one.
  socklen_t length = sizeof address;
  getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Non-blocking, so that acceptAll() can accept until nothing is waiting and then return to its
  // loop.
  fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
  spare_ = spareDescriptor();
  for (int n = 0; n < eventLoops(); ++n) {
    auto loop = std::make_unique<Loop>();
    loop->wakeup = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    loop->epoll = epoll_create1(EPOLL_CLOEXEC);
    if (loop->wakeup < 0 || loop->epoll < 0)
      throw std::system_error(errno, std::generic_category(), "TN3270 event loop");
    watch(loop->epoll, EPOLL_CTL_ADD, loop->wakeup, kWakeup, EPOLLIN);
    // With a single loop accepting, nextKey_, refusedFor_ and spare_ need no lock while the loops
    // run.
    if (n == 0) watch(loop->epoll, EPOLL_CTL_ADD, socket_, kListening, EPOLLIN);
    loops_.push_back(std::move(loop));
  }
  // Threads start once loops_ is complete, since loopOf() reads it without a lock.
  for (auto& loop : loops_) loop->thread = std::thread([this, l = loop.get()] { eventLoop(*l); });
}

int Listener::eventLoops() {
  // A quarter of the hardware threads, within 1 to 4: 8 give 2 loops, 32 give 4, and an unknown
  // count (0) gives 1.
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 4);
}

void Listener::stop() {
  if (loops_.empty()) return;
  // Set before the wakeups are written, so that a loop woken by one finds it true and returns.
  stopping_ = true;
  const std::uint64_t one = 1;
  for (auto& loop : loops_) [[maybe_unused]] const auto n = write(loop->wakeup, &one, sizeof one);
  for (auto& loop : loops_) loop->thread.join();
  // The loops are over: their sessions are this thread's now.
  for (auto& loop : loops_) {
    // Sessions queued but not yet adopted join the map here, so the next step ends them and counts
    // them off too.
    takeIncoming(*loop);
    while (!loop->sessions.empty()) end(*loop, loop->sessions.begin()->first);
    close(loop->epoll);
    close(loop->wakeup);
  }
  loops_.clear();
  close(socket_);
  socket_ = -1;
  if (spare_ >= 0) close(spare_);
  spare_ = -1;
}

std::string refusalText(int maxConnections) {
  return "TOO MANY TERMINALS CONNECTED (AT MOST " + std::to_string(maxConnections) +
         "): TRY AGAIN LATER\r\n";
}


Listener::Loop& Listener::loopOf(const Session& session) {
  // Keys go round the loops in turn: with 3 loops, keys 2, 3, 4 and 5 fall to loops 0, 1, 2 and 0.
  // The result is fixed for a session's life, as loops_ does not change while the loops run.
  return *loops_[(session.key() - kFirstSession) % loops_.size()];
}

void Listener::eventLoop(Loop& loop) {
  auto lastCheck = std::chrono::steady_clock::now();
  epoll_event events[256];
  for (;;) {
    // The one-second timeout lets an idle loop still reach the negotiation check below.
    const int ready = epoll_wait(loop.epoll, events, 256, 1000);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < ready; ++i) {
      const std::uint64_t key = events[i].data.u64;
      if (key == kWakeup) {
        std::uint64_t count;
        // Reading resets the counter; unread, it would be reported again at once. Several wakeups
        // may merge into one, which is enough as takeIncoming() empties the whole queue.
        [[maybe_unused]] const auto n = read(loop.wakeup, &count, sizeof count);
        if (stopping_) return;
        takeIncoming(loop);
        continue;
      }
      if (key == kListening) {
        acceptAll();
        continue;
      }
      auto it = loop.sessions.find(key);
      if (it == loop.sessions.end()) continue;  // ended earlier in this round
      // A copy of the pointer, so the session outlives its map entry until this event is dealt
      // with.
      const std::shared_ptr<Session> session = it->second;
      bool alive = true;
      // Hang-ups and errors also go through readable(), whose false result leads to end().
      if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) alive = session->readable();
      if (alive && (events[i].events & EPOLLOUT)) alive = session->writable();
      if (!alive) end(loop, key);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCheck >= std::chrono::seconds(1)) {
      lastCheck = now;
      endExpiredNegotiations(loop);
    }
  }
}

void Listener::acceptAll() {
  for (;;) {
    const int client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
      // After a refusal the next waiting client is tried; otherwise the listening socket stays
      // readable and epoll reports it again.
      if ((errno == EMFILE || errno == ENFILE) && refuseWithoutDescriptor()) continue;
      return;  // or nothing more is waiting, or the client left before we took it
    }
    // The count includes sessions still in a loop's incoming queue. With a limit of 100, the 101st
    // client is refused.
    if (sessionCount_ >= static_cast<std::size_t>(settings_.maxConnections)) {
      refuse(client, std::to_string(settings_.maxConnections) + " connections, the most allowed");
      continue;
    }
    // A client was admitted, so the next refusal is logged anew.
    refusedFor_.clear();
    const int yes = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto session = std::make_shared<Session>(client, static_cast<SessionOwner&>(*this), kFirstSession + nextKey_++);
    ++sessionCount_;
    Loop& loop = loopOf(*session);
    {
      std::lock_guard lock(loop.incomingMutex);
      loop.incoming.push_back(std::move(session));
    }
    // This thread runs the first loop and can adopt the session directly; another loop has to be
    // woken.
    if (&loop == loops_.front().get()) {
      takeIncoming(loop);
    } else {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto n = write(loop.wakeup, &one, sizeof one);
    }
  }
}

void Listener::takeIncoming(Loop& loop) {
  std::vector<std::shared_ptr<Session>> incoming;
  {
    std::lock_guard lock(loop.incomingMutex);
    // Swapped out under the lock, so the accepting thread is not held up while sessions open.
    incoming.swap(loop.incoming);
  }
  for (std::shared_ptr<Session>& session : incoming) {
    const std::uint64_t key = session->key();
    // Registered before open(), because EPOLL_CTL_MOD in wantsToWrite() fails on a descriptor
    // epoll does not know.
    watch(loop.epoll, EPOLL_CTL_ADD, session->socket(), key, kSessionEvents);
    loop.sessions.emplace(key, session);
    session->open();
  }
}

bool Listener::refuseWithoutDescriptor() {
  // The spare descriptor makes room to take the client and tell it so; without it the
  // connection stays pending, and the loop waits a moment rather than spin on it.
  if (spare_ < 0) spare_ = spareDescriptor();  // a connection has closed since
  int client = -1;
  if (spare_ >= 0) {
    // Closing the spare frees the slot that accept4 needs for the waiting client.
    close(spare_);
    client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  }
  if (client >= 0) refuse(client, "no file descriptor left for another connection");
  // Taken back once the client is closed: the next one is refused the same way.
  spare_ = spareDescriptor();
  if (client < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return false;
  }
  return true;
}

void Listener::refuse(int client, const std::string& why) {
  // Said once each time the server starts refusing, not for every client.
  if (refusedFor_ != why) {
    refusedFor_ = why;
    host_.log("TN3270: " + why + ": further connections are refused");
  }
  const std::string text = refusalText(settings_.maxConnections);
  // One attempt on a non-blocking socket, its result ignored; MSG_NOSIGNAL keeps a client already
  // gone from raising SIGPIPE.
  [[maybe_unused]] const auto n = ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
  shutdown(client, SHUT_RDWR);
  close(client);
}

void Listener::end(Loop& loop, std::uint64_t key) {
  auto it = loop.sessions.find(key);
  if (it == loop.sessions.end()) return;
  // Taken out of the map before erasing, since the socket and name are still needed below. A
  // second call for the same key finds nothing and returns.
  const std::shared_ptr<Session> session = std::move(it->second);
  loop.sessions.erase(it);
  epoll_ctl(loop.epoll, EPOLL_CTL_DEL, session->socket(), nullptr);
  if (session->outputNotTaken())
    host_.log("terminal " + (session->deviceName().empty() ? std::string("(negotiating)") : session->deviceName()) +
              ": more than " + std::to_string(Session::kMaxQueued / 1024) +
              " KiB of output not taken by the client: disconnected");
  session->close();
  --sessionCount_;
}

void Listener::endExpiredNegotiations(Loop& loop) {
  const auto now = std::chrono::steady_clock::now();
  // Keys are collected first because end() erases from the map being walked.
  std::vector<std::uint64_t> expired;
  for (const auto& [key, session] : loop.sessions)
    if (session->negotiationExpired(now)) expired.push_back(key);
  for (std::uint64_t key : expired) end(loop, key);
}

void Listener::wantsToWrite(Session& session, bool wants) {
  // EPOLL_CTL_MOD replaces the whole event mask, so the usual events are given again.
  watch(loopOf(session).epoll, EPOLL_CTL_MOD, session.socket(), session.key(),
        kSessionEvents | (wants ? std::uint32_t{EPOLLOUT} : 0u));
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
      // An unnamed printer request is met only when there is exactly one printer to mean. The lock
      // ends with this block, before isPrinter() takes the same mutex.
      if (printers_.size() == 1) name = printers_.front();
    }
    if (!isPrinter(name)) return reject(tn3270e::kInvalidName);
  } else if (!name.empty()) {
    // Tested before the id's form, so a printer's name asked for by a display is answered as a
    // type mismatch even when it is no valid terminal id.
    if (isPrinter(name)) return reject(tn3270e::kTypeNameError);
    if (!isValidTerminalId(name)) return reject(tn3270e::kInvalidName);
  }
  const std::string id = host_.connect(name, session.shared_from_this());
  // The host's empty id means no terminal: for a named request that is reported as the device
  // being in use.
  if (id.empty()) return reject(name.empty() ? tn3270e::kUnknownError : tn3270e::kDeviceInUse);
  if (!name.empty() && id != name) {
    host_.disconnect(id);  // the name asked for was taken: the client is told, not renamed
    return reject(tn3270e::kDeviceInUse);
  }
  return {true, id, 0};
}

void Listener::attention(Session& session, bms::EncodedInbound&& input) {
  host_.attention(session.deviceName(), std::move(input));
}

void Listener::closed(Session& session) {
  // A session without a device name has no terminal at the host to release.
  if (!session.deviceName().empty()) host_.disconnect(session.deviceName());
}

}  // namespace tn3270
