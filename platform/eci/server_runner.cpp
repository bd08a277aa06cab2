#include "eci/server_runner.h"

#include <stdexcept>

#include "cics/abend_codes.h"
#include "eci/wire.h"

namespace eci {
namespace {

// The unit of work of a server without file control: every file is closed.
class NoFiles final : public cics::FileCommands {
 public:
  cics::Resp read(const cics::ReadOptions&) override { return cics::Resp::NotOpen; }
  cics::Resp write(const cics::WriteOptions&) override { return cics::Resp::NotOpen; }
  cics::Resp rewrite(const cics::RewriteOptions&) override { return cics::Resp::NotOpen; }
  cics::Resp erase(const cics::DeleteOptions&) override { return cics::Resp::NotOpen; }
  cics::Resp unlock(std::string_view) override { return cics::Resp::NotOpen; }
  cics::Resp startbr(const cics::StartbrOptions&) override { return cics::Resp::NotOpen; }
  cics::Resp readnext(const cics::ReadnextOptions&) override { return cics::Resp::NotOpen; }
  cics::Resp readprev(const cics::ReadnextOptions&) override { return cics::Resp::NotOpen; }
  cics::Resp resetbr(const cics::ResetbrOptions&) override { return cics::Resp::NotOpen; }
  cics::Resp endbr(std::string_view, int) override { return cics::Resp::NotOpen; }
  cics::Resp inquireFile(std::string_view) override { return cics::Resp::DsIdErr; }
  void commit() override {}
  void backout() override {}
};

}  // namespace

std::unique_ptr<cics::FileCommands> ServerRunner::beginUnitOfWork() {
  const auto& factory = server_.options().files;
  if (factory) return factory();
  return std::make_unique<NoFiles>();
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
  return result.abendCode.empty() ? std::string(cics::abend::kProgramFailed.code) : result.abendCode;
}

ServerListener startServerListener(server::Server& server, const std::filesystem::path& work,
                                   Listener::Log log) {
  std::string error;
  const auto credentials = loadCredentials(work / kServerSettingsName, error);
  if (!credentials) {
    log("external calls not started: " + error);
    return {};
  }
  ServerListener started;
  started.runner = std::make_unique<ServerRunner>(server);
  try {
    started.listener = std::make_unique<Listener>(work / wire::kSocketName, *credentials,
                                                  *started.runner, log);
  } catch (const std::runtime_error& e) {
    log(std::string("external calls not started: ") + e.what());
    return {};
  }
  return started;
}

}  // namespace eci
