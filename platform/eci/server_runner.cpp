/*
 * Connects the listener to a server: it supplies units of work from the server's file factory,
 * runs programs through runExternalCall, and turns each result into an abend code or nullopt. The
 * listener calls the runner from its worker threads, so calls of different clients may be in it at
 * the same time.
 */
#include "eci/server_runner.h"

#include <stdexcept>

#include "cics/abend_codes.h"
#include "cics/no_file_control.h"
#include "eci/wire.h"

namespace eci {

std::unique_ptr<cics::FileCommands> ServerRunner::beginUnitOfWork() {
  // Without a factory the unit is a NoFileControl, so run() still has an object to refer to.
  const auto& factory = server_.options().files;
  if (factory) return factory();
  return std::make_unique<cics::NoFileControl>();
}

std::optional<std::string> ServerRunner::run(std::string_view program, std::span<char> commarea,
                                             cics::FileCommands& unitOfWork) {
  const server::ExternalCallResult result = server_.runExternalCall(program, commarea, unitOfWork);
  switch (result.status) {
    case server::ExternalCallResult::Status::Normal: return std::nullopt;
    case server::ExternalCallResult::Status::PgmIdErr:
      return std::string(cics::abend::kProgramNotInstalled.code);
    case server::ExternalCallResult::Status::LengErr:  // the listener never sends one
    case server::ExternalCallResult::Status::Abended: break;
  }
  // An abend that brings no code of its own gets the general one, so the caller can tell it from a
  // normal end.
  return result.abendCode.empty() ? std::string(cics::abend::kProgramFailed.code) : result.abendCode;
}

std::optional<Credentials> serverCredentials(const std::filesystem::path& work, std::string& error) {
  return loadCredentials(work / kServerSettingsName, error);
}

ServerListener startServerListener(server::Server& server, const std::filesystem::path& work,
                                   const Credentials& credentials, Listener::Log log,
                                   ListenerOptions options) {
  ServerListener started;
  // The listener keeps a reference to the runner, so the runner is made first. The members' order
  // also destroys the listener, and joins its threads, before the runner goes.
  started.runner = std::make_unique<ServerRunner>(server);
  try {
    started.listener = std::make_unique<Listener>(work / wire::kSocketName, credentials,
                                                  *started.runner, log, options);
  } catch (const std::runtime_error& e) {
    // File system and thread errors arrive here too, as their exception types derive from
    // std::runtime_error.
    log(std::string("external calls not started: ") + e.what());
    return {};
  }
  return started;
}

}  // namespace eci
