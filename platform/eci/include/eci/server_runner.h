// The external-call listener of a running server: its calls run as tasks of `server`, each
// client's unit of work made by the server's file control. The tasks a call STARTs are
// queued when the client's unit of work commits, and dropped when it is backed out.
#pragma once

#include <filesystem>
#include <memory>

#include "eci/listener.h"
#include "server/server.h"

namespace eci {

class ServerRunner final : public ProgramRunner {
 public:
  explicit ServerRunner(server::Server& server) : server_(server) {}
  std::unique_ptr<cics::FileCommands> beginUnitOfWork() override;
  std::optional<std::string> run(std::string_view program, std::span<char> commarea,
                                 cics::FileCommands& unitOfWork) override;

 private:
  server::Server& server_;
};

// The server's settings file for the user id and password it accepts.
inline constexpr std::string_view kServerSettingsName = "eci.settings";

// The credentials a server on `work` accepts: those of the environment or of
// <work>/eci.settings (see settings.h); nullopt with `error` when they cannot be used.
std::optional<Credentials> serverCredentials(const std::filesystem::path& work, std::string& error);

// A listener and the runner its calls run on. However it is moved or destroyed, the
// listener stops (its calls ended) before its runner goes.
struct ServerListener {
  ServerListener() = default;
  ServerListener(ServerListener&&) noexcept = default;
  ServerListener& operator=(ServerListener&& other) noexcept {
    listener.reset();
    runner = std::move(other.runner);
    listener = std::move(other.listener);
    return *this;
  }
  ~ServerListener() { listener.reset(); }

  std::unique_ptr<ServerRunner> runner;
  std::unique_ptr<Listener> listener;
};

// Starts listening at <work>/eci.sock, accepting `credentials`. A listener that cannot
// start is reported in the log and leaves the server running without external calls (both
// members empty).
ServerListener startServerListener(server::Server& server, const std::filesystem::path& work,
                                   const Credentials& credentials, Listener::Log log,
                                   ListenerOptions options = {});

}  // namespace eci
