// The server's end of the external call interface: a Unix-domain socket in the work
// directory, readable and writable by the server's user only, whose peers must run as that
// user too. Each connection is one client's unit of work: its calls run one after another
// in it, keeping its locks and browse positions, the closing call (extend mode 0) commits
// it, and a connection that ends without one backs it out. A program that abends backs out
// the unit of work and ends it.
#pragma once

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
  Listener(std::filesystem::path socketPath, Credentials accepted, ProgramRunner& runner, Log log);
  ~Listener();  // stops: every open unit of work is backed out, the socket removed
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  const std::filesystem::path& socketPath() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace eci
