/*
 * Runs programs for external callers inside a server and ties the tasks they START to the caller's
 * unit of work. A unit from beginUnitOfWork wraps the file commands and passes them straight
 * through, while run adds the STARTs of a normally ended call to it. They reach the server's queue
 * when the unit commits, and a backout drops them. startServerListener puts a listener on a socket
 * in the work directory, with a runner that serves its calls.
 */
#include "eci/server_runner.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include "cics/abend_codes.h"
#include "cics/no_file_control.h"
#include "eci/wire.h"

namespace eci {
namespace {

// A client's unit of work, which keeps the tasks its calls STARTed until it commits: work
// that is backed out starts nothing.
class UnitWithStarts final : public cics::FileCommands {
 public:
  UnitWithStarts(server::Server& server, std::unique_ptr<cics::FileCommands> files)
      : server_(server), files_(std::move(files)) {}

  // Appends, so a unit of several calls keeps its STARTs in call order: after one call with two
  // and another with one, commit queues three.
  void hold(std::vector<cics::StartRequest>& starts) {
    std::move(starts.begin(), starts.end(), std::back_inserter(starts_));
  }

  cics::Resp read(const cics::ReadOptions& o) override { return files_->read(o); }
  cics::Resp write(const cics::WriteOptions& o) override { return files_->write(o); }
  cics::Resp rewrite(const cics::RewriteOptions& o) override { return files_->rewrite(o); }
  cics::Resp erase(const cics::DeleteOptions& o) override { return files_->erase(o); }
  cics::Resp unlock(std::string_view file) override { return files_->unlock(file); }
  cics::Resp startbr(const cics::StartbrOptions& o) override { return files_->startbr(o); }
  cics::Resp readnext(const cics::ReadnextOptions& o) override { return files_->readnext(o); }
  cics::Resp readprev(const cics::ReadnextOptions& o) override { return files_->readprev(o); }
  cics::Resp resetbr(const cics::ResetbrOptions& o) override { return files_->resetbr(o); }
  cics::Resp endbr(std::string_view file, int reqid) override { return files_->endbr(file, reqid); }
  cics::Resp inquireFile(std::string_view file) override { return files_->inquireFile(file); }
  void limitWaits(std::optional<std::chrono::steady_clock::time_point> until) override { files_->limitWaits(until); }

  void commit() override {
    files_->commit();  // a commit that does not hold throws, and the STARTs go with the unit
    // The exchange empties starts_ as it hands the requests over, so a second commit on this unit
    // does not queue them again.
    server_.queueStarts(std::exchange(starts_, {}));
  }
  void backout() override {
    starts_.clear();
    files_->backout();
  }

 private:
  server::Server& server_;
  std::unique_ptr<cics::FileCommands> files_;
  std::vector<cics::StartRequest> starts_;
};

}  // namespace

std::unique_ptr<cics::FileCommands> ServerRunner::beginUnitOfWork() {
  const auto& factory = server_.options().files;
  // With no file factory configured, the unit still exists and can hold STARTs; its file commands
  // go to NoFileControl.
  return std::make_unique<UnitWithStarts>(server_, factory ? factory() : std::make_unique<cics::NoFileControl>());
}

// Returns nothing when the program ended normally, otherwise the abend code to report. STARTs of a
// call that did not end normally are neither held nor queued.
std::optional<std::string> ServerRunner::run(std::string_view program, std::span<char> commarea,
                                             cics::FileCommands& unitOfWork) {
  server::ExternalCallResult result = server_.runExternalCall(program, commarea, unitOfWork);
  switch (result.status) {
    case server::ExternalCallResult::Status::Normal:
      if (auto* unit = dynamic_cast<UnitWithStarts*>(&unitOfWork))
        unit->hold(result.starts);
      else  // a unit of work not begun here: nothing to keep the STARTs until it commits
        server_.queueStarts(std::move(result.starts));
      return std::nullopt;
    case server::ExternalCallResult::Status::PgmIdErr:
      return std::string(cics::abend::kProgramNotInstalled.code);
    case server::ExternalCallResult::Status::LengErr:  // the listener never sends one
    case server::ExternalCallResult::Status::Abended: break;
  }
  // An abend code the call supplied is passed on unchanged; an empty one becomes kProgramFailed,
  // so a failure does not reach the caller as a blank code.
  return result.abendCode.empty() ? std::string(cics::abend::kProgramFailed.code) : result.abendCode;
}

std::optional<Credentials> serverCredentials(const std::filesystem::path& work, std::string& error) {
  return loadCredentials(work / kServerSettingsName, error);
}

ServerListener startServerListener(server::Server& server, const std::filesystem::path& work,
                                   const Credentials& credentials, Listener::Log log,
                                   ListenerOptions options) {
  ServerListener started;
  // The runner is on the heap, so the address given to the listener stays the same when `started`
  // is returned.
  started.runner = std::make_unique<ServerRunner>(server);
  try {
    started.listener = std::make_unique<Listener>(work / wire::kSocketName, credentials,
                                                  *started.runner, log, options);
  } catch (const std::runtime_error& e) {
    log(std::string("external calls not started: ") + e.what());
    // A runtime error leaves both pointers null, and the caller carries on without external calls;
    // other exception types propagate.
    return {};
  }
  return started;
}

}  // namespace eci
