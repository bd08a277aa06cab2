// The server's end of the external call interface: a Unix-domain socket in the work
// directory, readable and writable by the server's user only, whose peers must run as that
// user too. Each connection is one client's unit of work: its calls run one after another
// in it, keeping its locks and browse positions, the closing call (extend mode 0) commits
// it, and a connection that ends without one backs it out. A program that abends backs out
// the unit of work and ends it.
//
// One thread watches every connection and reads each request whole, within a deadline,
// and checks its user id and password; only then does a call get a thread to run on, so a
// connection that sends nothing, or too little, or the wrong pair costs no thread. A unit of
// work left idle past a limit is backed out and its locks released; the client's next call
// is answered with the abend kIdleUnitAbendCode. A call's lock waits end at the block's
// timeout, when it gives one.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cics/file_commands.h"
#include "eci/settings.h"

namespace eci {

// The abend a client's next call gets when its unit of work was backed out for idling.
inline constexpr std::string_view kIdleUnitAbendCode = "RIDL";

struct ListenerOptions {
  // How long an extended-mode unit of work may wait for its client's next call; also how
  // long a connection without one may stay open doing nothing.
  std::chrono::milliseconds idleTimeout = std::chrono::minutes(5);
  // How long a request may take to arrive whole once its first byte has, and a response to
  // be taken by the client.
  std::chrono::milliseconds requestDeadline = std::chrono::seconds(10);
  // Connections open at once; one past it is closed as soon as it is accepted.
  std::size_t maxConnections = 256;
  // How long a call's thread waits for the next call before it ends.
  std::chrono::milliseconds idleWorkerTimeout = std::chrono::seconds(10);
};

// What the listener needs of the server.
class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  virtual std::unique_ptr<cics::FileCommands> beginUnitOfWork() = 0;
  // Runs `program` as a task without a terminal in `unitOfWork`, which the caller commits
  // or backs out. Returns the abend code when the program abended or could not run.
  virtual std::optional<std::string> run(std::string_view program, std::span<char> commarea,
                                         cics::FileCommands& unitOfWork) = 0;
};

class Listener {
 public:
  using Log = std::function<void(std::string_view)>;
  // Listens on `socketPath` from construction (throws std::runtime_error when it cannot,
  // or when another server already answers there); calls arrive on threads of its own.
  Listener(std::filesystem::path socketPath, Credentials accepted, ProgramRunner& runner, Log log,
           ListenerOptions options = {});
  ~Listener();  // stops: every open unit of work is backed out, the socket removed
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  const std::filesystem::path& socketPath() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace eci
