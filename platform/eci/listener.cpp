#include "eci/listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bytes/layout.h"
#include "cics/abend_codes.h"
#include "eci/wire.h"
#include "formats/eci_block.h"

namespace eci {
namespace {

using Block = formats::EciParameterBlock;
namespace rc = formats::EciReturn;
namespace mode = formats::EciExtendMode;
using Clock = std::chrono::steady_clock;

// The path is refused rather than cut, since a shortened one would name another file. The closing
// NUL must fit too: Linux gives sun_path 108 bytes, so 107 characters is the longest path.
sockaddr_un addressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(address.sun_path))
    throw std::runtime_error("external-call socket path too long: " + text);
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// Tells a running server from a socket file left behind by one that has ended, where connect
// fails. When no probe socket can be made, the answer is also false.
bool someoneAnswers(const sockaddr_un& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answered =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return answered;
}

// SO_PEERCRED is filled in by the kernel, not by the client. A failed query counts as another
// user.
bool peerIsOurUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

// Sends all of `bytes` on a non-blocking socket unless the peer takes longer than the
// deadline to take them.
bool sendWithin(int fd, std::span<const char> bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    // The send comes before the look at the clock, so a deadline of now still gets one attempt;
    // complete() relies on that. What is left is cut to whole milliseconds: 0.9 ms counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd writable{fd, POLLOUT, 0};
    if (::poll(&writable, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
  }
  return true;
}

}  // namespace

struct Listener::State {
  // One client's connection. The watcher owns it while it waits for or reads a request;
  // a worker owns it while its call runs, and hands it back.
  struct Connection {
    int fd = -1;
    std::vector<char> request;            // what has arrived of the request being read
    Clock::time_point requestDeadline{};  // of the request being read, from its first byte
    // Set on accepting, on handing back and after a refusal. It counts only while `request` is
    // empty; otherwise requestDeadline applies.
    Clock::time_point idleSince{};
    std::unique_ptr<cics::FileCommands> unitOfWork;
    bool unitBackedOutIdle = false;       // the next call is told so
    ~Connection() {
      if (fd >= 0) ::close(fd);
    }
  };
  using Owned = std::unique_ptr<Connection>;

  State(std::filesystem::path path, Credentials credentials, ProgramRunner& r, Log l, ListenerOptions o)
      : socketPath(std::move(path)),
        accepted(std::move(credentials)),
        runner(r),
        log(std::move(l)),
        options(o) {}

  std::filesystem::path socketPath;
  Credentials accepted;
  ProgramRunner& runner;
  // Called from the watcher and from workers, at times together and once with the mutex held, so
  // the function must bear concurrent calls.
  Log log;
  const ListenerOptions options;
  int listenFd = -1;
  int wakeFds[2] = {-1, -1};
  std::thread watcher;
  std::vector<Owned> watched;  // the watcher's own

  std::mutex mutex;  // guards what follows
  std::condition_variable jobReady, allIdle;
  std::deque<std::function<void()>> jobs;
  std::vector<Owned> handedBack;  // from workers, for the watcher
  std::vector<std::thread> workers;
  std::vector<std::thread> retired;  // ended: joined by the next submit, or at the stop
  int idleWorkers = 0;
  int busyJobs = 0;
  std::size_t open = 0;  // connections, watched or running
  bool full = false;     // the last connection was refused for the limit
  bool stopping = false;

  void say(std::string_view line) const {
    if (log) log(line);
  }

  void listen() {
    const sockaddr_un address = addressOf(socketPath);
    // bind fails on a path that exists, so a leftover file has to go first. symlink_status also
    // sees a symbolic link whose target is gone, which exists() on the path itself would miss.
    if (std::filesystem::exists(std::filesystem::symlink_status(socketPath))) {
      if (someoneAnswers(address))
        throw std::runtime_error("another server answers external calls at " + socketPath.string());
      std::filesystem::remove(socketPath);
    }
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0) throw std::runtime_error("cannot create the external-call socket");
    // bind creates the file with the mode the umask gives. The chmod comes before listen, while
    // connects are still refused, so no client gets in under the wider mode.
    if (::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(socketPath.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(listenFd, 64) != 0) {
      // Taken before close, which may overwrite errno.
      const std::string reason = std::strerror(errno);
      ::close(listenFd);
      throw std::runtime_error("cannot listen at " + socketPath.string() + ": " + reason);
    }
    if (::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
    // Last of the setup, because the watcher polls both descriptors from its first round.
    watcher = std::thread([this] { watch(); });
    say("external calls at " + socketPath.string());
  }

  void wake() {
    // The pipe does not block. If it is full the write fails, which does no harm: unread bytes
    // already make poll return.
    const char x = 'x';
    (void)!::write(wakeFds[1], &x, 1);
  }

  // ---- workers: a thread for each job running at once, none for connections ----

  void submit(std::function<void()> job) {
    std::lock_guard lock(mutex);
    for (std::thread& done : retired) done.join();
    retired.clear();
    jobs.push_back(std::move(job));
    ++busyJobs;
    if (idleWorkers < static_cast<int>(jobs.size()))
      workers.emplace_back([this] { work(); });
    else
      jobReady.notify_one();
  }

  // A worker left idle for options.idleWorkerTimeout retires: a flood of calls leaves no
  // threads behind once it has passed.
  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      ++idleWorkers;
      jobReady.wait_for(lock, options.idleWorkerTimeout,
                        [this] { return !jobs.empty() || (stopping && busyJobs == 0); });
      --idleWorkers;
      if (jobs.empty()) break;
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      job();
      lock.lock();
      if (--busyJobs == 0) {
        allIdle.notify_all();
        jobReady.notify_all();
      }
    }
    // Its thread goes to `retired`, unless the stop has taken it to join.
    const auto me = std::find_if(workers.begin(), workers.end(),
                                 [](const std::thread& w) { return w.get_id() == std::this_thread::get_id(); });
    if (me == workers.end()) return;
    retired.push_back(std::move(*me));
    workers.erase(me);
  }

  void handBack(Owned connection) {
    connection->idleSince = Clock::now();
    {
      std::lock_guard lock(mutex);
      if (!stopping) {
        handedBack.push_back(std::move(connection));
        connection = nullptr;
      }
    }
    if (!connection) {
      wake();
      return;
    }
    // Nobody watches it any more: its unit goes now, so that a call still running is not
    // left waiting for its locks until the stop.
    if (connection->unitOfWork) connection->unitOfWork->backout();
  }

  // Ends a connection on a worker: backing out its unit of work may take a while.
  void end(Owned connection, std::string why) {
    // std::function needs a callable that can be copied and a unique_ptr cannot be, so the
    // connection travels inside a shared_ptr.
    submit([this, shared = std::make_shared<Owned>(std::move(connection)), why = std::move(why)] {
      Owned& c = *shared;
      if (c->unitOfWork) {
        c->unitOfWork->backout();
        say(why + ": its unit of work is backed out");
      }
      // Closes the socket before `open` falls, so that the place is not given to a new connection
      // while this one still holds its descriptor.
      c.reset();
      std::lock_guard lock(mutex);
      --open;
    });
  }

  // ---- the watcher ----

  void watch() {
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        for (Owned& c : handedBack) watched.push_back(std::move(c));
        handedBack.clear();
      }
      // Entry 0 is the listening socket, 1 the wake pipe, and i + 2 belongs to watched[i].
      // `watched` must therefore keep its order and size until the loop below has used the
      // results.
      std::vector<pollfd> fds{{listenFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
      for (const Owned& c : watched) fds.push_back({c->fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), timeoutUntilNextDeadline()) < 0 && errno != EINTR) break;
      // Drained before handedBack is taken at the top of the next round. A connection handed back
      // after the drain writes a new byte, so poll does not sleep through it.
      if (fds[1].revents != 0) {
        char drained[64];
        while (::read(wakeFds[0], drained, sizeof drained) > 0) {
        }
      }
      // Connections that have something to say, then those whose time is up. Each step
      // may hand its connection on; what is left stays watched.
      std::vector<Owned> still;
      for (std::size_t i = 0; i < watched.size(); ++i) {
        Owned c = std::move(watched[i]);
        // Tests for any event, not just POLLIN, so that a hang-up or an error reaches recv and
        // ends the connection.
        if (fds[i + 2].revents != 0) c = receive(std::move(c));
        if (c) c = expire(std::move(c));
        if (c) still.push_back(std::move(c));
      }
      watched = std::move(still);
      // Comes last because it appends to `watched`, whose new entries have no place in `fds`.
      if (fds[0].revents != 0) acceptAll();
    }
  }

  int timeoutUntilNextDeadline() const {
    std::optional<Clock::time_point> next;
    for (const Owned& c : watched) {
      const Clock::time_point due = c->request.empty() ? c->idleSince + options.idleTimeout : c->requestDeadline;
      if (!next || due < *next) next = due;
    }
    if (!next) return -1;
    // Rounded up, since rounding down would wake poll just before the time is due and spin until
    // it is. The cap keeps the value within an int: five minutes left gives 60000, and the next
    // round works it out again.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
  }

  void acceptAll() {
    for (;;) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR) continue;
        // The connection not accepted stays pending and keeps the listening socket readable, so
        // poll would return at once. The pause keeps that from becoming a busy loop, at the cost
        // of holding up the whole watcher for 100 ms.
        if (errno == EMFILE || errno == ENFILE) {
          say("external call refused: no file descriptor left for another connection");
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return;
      }
      if (!peerIsOurUser(fd)) {
        say("external call refused: the caller runs as another user");
        ::close(fd);
        continue;
      }
      {
        // Workers lower `open` in end(), so the test and the increment are made under one lock.
        // Connections out on a worker count too.
        std::lock_guard lock(mutex);
        if (open >= options.maxConnections) {
          ::close(fd);
          // Said once for each time the limit is reached, not for every connection past it.
          if (!full) say("external calls refused: " + std::to_string(options.maxConnections) + " connections are open");
          full = true;
          continue;
        }
        full = false;
        ++open;
      }
      auto c = std::make_unique<Connection>();
      c->fd = fd;
      c->idleSince = Clock::now();
      watched.push_back(std::move(c));
    }
  }

  // Reads what has arrived of the connection's request. Returns the connection unless it
  // was handed on (a complete request, a connection ended).
  Owned receive(Owned c) {
    const std::size_t header = wire::RequestHeader::kLength;
    for (;;) {
      std::size_t wanted = header;
      if (c->request.size() >= header) {
        const bytes::Area request(c->request);
        const auto length = *bytes::Area(request.raw(wire::RequestHeader::kBlock)).number(Block::kCommareaLength);
        if (request.text(wire::RequestHeader::kMagic) != wire::kRequestMagic || length < 0) {
          end(std::move(c), "external-call client sent what is not a request");
          return nullptr;
        }
        wanted = header + static_cast<std::size_t>(length);
      }
      if (c->request.size() == wanted) return complete(std::move(c));
      const std::size_t had = c->request.size();
      c->request.resize(wanted);
      const ssize_t got = ::recv(c->fd, c->request.data() + had, wanted - had, MSG_DONTWAIT);
      if (got < 0 && errno == EINTR) {
        c->request.resize(had);
        continue;
      }
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        c->request.resize(had);
        return c;
      }
      if (got <= 0) {
        c->request.clear();
        end(std::move(c), "external-call client went away without its closing call");
        return nullptr;
      }
      if (had == 0) c->requestDeadline = Clock::now() + options.requestDeadline;
      c->request.resize(had + static_cast<std::size_t>(got));
    }
  }

  // A whole request: answered here when it is refused, else run on a worker.
  Owned complete(Owned c) {
    Call taken = take(*c);
    const bytes::Area block(taken.block);
    std::optional<std::int16_t> refusal;
    if (!accepted.accepts(block.text(Block::kUserId), block.text(Block::kPassword))) {
      say("external call refused: user id or password not accepted");
      refusal = rc::kNotAuthorized;
    } else if (*block.number(Block::kCallType) != 0) {
      refusal = rc::kInvalidCallType;
    } else if (const auto extendMode = *block.number(Block::kExtendMode);
               extendMode != mode::kEnd && extendMode != mode::kExtended &&
               extendMode != mode::kBackout) {
      refusal = rc::kInvalidExtendMode;
    } else if (c->unitBackedOutIdle) {
      c->unitBackedOutIdle = false;
      block.setText(Block::kAbendCode, kIdleUnitAbendCode);
      refusal = rc::kTransactionAbend;
    }
    if (refusal) {
      c->idleSince = Clock::now();
      // A client that does not take a short answer at once is not waited for.
      if (!sendWithin(c->fd, response(*refusal, taken.block, taken.commarea), Clock::now())) {
        end(std::move(c), "external-call client does not take its answer");
        return nullptr;
      }
      return c;
    }
    submit([this, shared = std::make_shared<Owned>(std::move(c)), taken = std::move(taken)]() mutable {
      run(std::move(*shared), taken);
    });
    return nullptr;
  }

  // A whole request's parameter block and COMMAREA, taken out of its connection.
  struct Call {
    std::vector<char> block, commarea;
  };
  static Call take(Connection& c) {
    const std::span<char> block = bytes::Area(c.request).raw(wire::RequestHeader::kBlock);
    Call taken{{block.begin(), block.end()}, {c.request.begin() + wire::RequestHeader::kLength, c.request.end()}};
    c.request.clear();
    return taken;
  }

  // The connection's time is up: a request that did not arrive whole in time, a unit of
  // work its client left idle, a connection with nothing to do.
  Owned expire(Owned c) {
    const Clock::time_point now = Clock::now();
    if (!c->request.empty()) {
      if (now < c->requestDeadline) return c;
      end(std::move(c), "external-call request not complete within its deadline: connection closed");
      return nullptr;
    }
    // An idle unit of work takes two rounds. With the default of five minutes it is backed out
    // after five, and handBack() restarts the clock; if the client stays silent for five more, the
    // connection has no unit left and is closed.
    if (now < c->idleSince + options.idleTimeout) return c;
    if (!c->unitOfWork) {
      end(std::move(c), "external-call connection idle");
      return nullptr;
    }
    submit([this, shared = std::make_shared<Owned>(std::move(c))] {
      Owned& idle = *shared;
      idle->unitOfWork->backout();
      idle->unitOfWork.reset();
      idle->unitBackedOutIdle = true;
      say("external-call unit of work idle past its limit: backed out, its locks released");
      handBack(std::move(idle));
    });
    return nullptr;
  }

  static std::vector<char> response(std::int16_t result, const std::vector<char>& block,
                                    const std::vector<char>& commarea) {
    // The block must be exactly Block::kLength bytes, as it is copied whole into its field. The
    // COMMAREA follows at the length it was received with.
    std::vector<char> bytes(wire::ResponseHeader::kLength);
    const bytes::Area answer(bytes);
    answer.setText(wire::ResponseHeader::kMagic, wire::kResponseMagic);
    answer.setNumber(wire::ResponseHeader::kReturnCode, result);
    std::memcpy(answer.raw(wire::ResponseHeader::kBlock).data(), block.data(), block.size());
    bytes.insert(bytes.end(), commarea.begin(), commarea.end());
    return bytes;
  }

  // ---- a call, on a worker ----

  void run(Owned c, Call& taken) {
    const std::int16_t result = call(taken.block, taken.commarea, c->unitOfWork);
    if (!sendWithin(c->fd, response(result, taken.block, taken.commarea), Clock::now() + options.requestDeadline)) {
      end(std::move(c), "external-call client went away before its answer");
      return;
    }
    handBack(std::move(c));
  }

  std::int16_t call(std::vector<char>& blockBytes, std::span<char> commarea,
                    std::unique_ptr<cics::FileCommands>& unitOfWork) {
    const bytes::Area block(blockBytes);
    const auto extendMode = *block.number(Block::kExtendMode);
    // Handled before a unit is begun: a backout with nothing open is answered kOk without making
    // one.
    if (extendMode == mode::kBackout) {
      if (unitOfWork) {
        unitOfWork->backout();
        unitOfWork.reset();
        say("external-call unit of work backed out at the client's request");
      }
      return rc::kOk;
    }
    // Begun by the first call that needs it and kept in the connection for the next. A closing
    // call with none open makes a unit of its own: begun here, run, and committed below.
    if (!unitOfWork) unitOfWork = runner.beginUnitOfWork();
    // The client waits `timeout` seconds for its answer (0: as long as it takes); the call's
    // lock waits end by then, so that nothing it holds outlasts the client's patience.
    const auto timeout = *block.number(Block::kTimeout);
    if (timeout > 0)
      unitOfWork->limitWaits(Clock::now() + std::chrono::seconds(timeout));
    else
      unitOfWork->limitWaits(std::nullopt);
    const std::string program(block.trimmed(Block::kProgramName));
    const std::optional<std::string> abendCode = runner.run(program, commarea, *unitOfWork);
    if (abendCode) {
      unitOfWork->backout();
      // The client's next call finds no unit and begins a new one.
      unitOfWork.reset();
      block.setText(Block::kAbendCode, *abendCode);
      say("external call of " + program + " abended " + *abendCode);
      return rc::kTransactionAbend;
    }
    if (extendMode == mode::kEnd) {
      // Moved out first, so that the connection is left without a unit whether the commit succeeds
      // or throws.
      std::unique_ptr<cics::FileCommands> ending = std::move(unitOfWork);
      try {
        ending->commit();
      } catch (const cics::TaskAbend& a) {  // not durable: backed out, and the caller told so
        block.setText(Block::kAbendCode, a.code);
        say("external call of " + program + ": commit failed, abend " + std::string(a.code));
        return rc::kTransactionAbend;
      }
    }
    return rc::kOk;
  }

  // Clearing the list also closes the sockets, so waiting clients see their connections end.
  static void backOutAll(std::vector<Owned>& connections) {
    for (Owned& c : connections)
      if (c->unitOfWork) c->unitOfWork->backout();
    connections.clear();
  }

  void stop() {
    if (watcher.joinable()) {
      {
        std::lock_guard lock(mutex);
        stopping = true;
      }
      wake();
      watcher.join();
    }
    // The waiting units go first, so that a call still running is not left waiting for
    // their locks; running calls end on their own, and their units are backed out as
    // they are handed back.
    std::vector<Owned> waiting;
    {
      std::lock_guard lock(mutex);
      waiting.swap(handedBack);
    }
    backOutAll(watched);
    backOutAll(waiting);
    std::vector<std::thread> threads;
    {
      std::unique_lock lock(mutex);
      allIdle.wait(lock, [this] { return busyJobs == 0; });
      jobReady.notify_all();
      // No job runs, and none can come: the watcher is gone.
      threads.swap(workers);
      for (std::thread& done : retired) threads.push_back(std::move(done));
      retired.clear();
    }
    for (std::thread& worker : threads) worker.join();
    for (int fd : {listenFd, wakeFds[0], wakeFds[1]})
      if (fd >= 0) ::close(fd);
    std::error_code ignored;
    std::filesystem::remove(socketPath, ignored);
  }
};

Listener::Listener(std::filesystem::path socketPath, Credentials accepted, ProgramRunner& runner,
                   Log log, ListenerOptions options)
    : state_(std::make_unique<State>(std::move(socketPath), std::move(accepted), runner,
                                     std::move(log), options)) {
  // Throws out of the constructor on failure, so a caller holds either a listener that accepts
  // calls or none.
  state_->listen();
}

Listener::~Listener() { state_->stop(); }

const std::filesystem::path& Listener::socketPath() const { return state_->socketPath; }

}  // namespace eci
