/*
 * Builds a throwaway work directory with its own settings file, runs a server and its
 * external-call listener on it, and takes both down again. Records are added through world_, while
 * start makes a file manager from the world's options, a server from the manager's unit-of-work
 * factory and a listener from the server. stop undoes that chain backwards.
 */
#include "control/testing/control_file_server.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "control/control_file_setup.h"

namespace control::testing {

namespace fs = std::filesystem;

ControlFileServer::ControlFileServer(const std::string& name)
    : work_(fs::temp_directory_path() / ("reclens-" + name + "-" + std::to_string(::getpid()))) {
  // The server reads its accepted pair from its settings file, not from the test's own
  // environment.
  ::unsetenv("RECLENS_ECI_USERID");
  ::unsetenv("RECLENS_ECI_PASSWORD");
  // A process id can come round again, so a directory left by an earlier run is cleared first.
  fs::remove_all(work_);
  world_ = std::make_unique<files::testing::FileWorld>(work_);
  std::ofstream(work_ / eci::kServerSettingsName)
      << "userid=" << kUser << "\npassword=" << kPassword << "\n";
  // The file holds a password, so only its owner may read or write it.
  fs::permissions(work_ / eci::kServerSettingsName, fs::perms::owner_read | fs::perms::owner_write);
}

ControlFileServer::~ControlFileServer() {
  stop();
  world_.reset();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(work_, ignored);
}

void ControlFileServer::defineControlFile(const std::vector<std::string>& records, int maxRecordLength) {
  files::FileDefinition definition = controlFileDefinition();
  // Both lengths change together, as the definition has them equal.
  definition.maxRecordLength = maxRecordLength;
  definition.secondRecordLength = maxRecordLength;
  world_->define(definition);
  world_->add(definition.name, records);
}

void ControlFileServer::start() {
  manager_ = std::make_unique<files::FileManager>(world_->options());
  server::ServerOptions options;
  options.workDirectory = work_;
  options.programDirectory = RECLENS_PROGRAM_DIR;
  options.files = manager_->unitOfWorkFactory();
  server_ = std::make_unique<server::Server>(options);
  std::string error;
  const auto credentials = eci::serverCredentials(work_, error);
  if (!credentials) throw std::runtime_error("external calls not started: " + error);
  listener_ = eci::startServerListener(*server_, work_, *credentials, [this](std::string_view line) {
    // Lines may arrive on another thread while a test calls log, so both take the mutex.
    std::lock_guard lock(logMutex_);
    log_ += std::string(line) + "\n";
  });
  if (!listener_.listener) throw std::runtime_error("external calls did not start:\n" + log());
}

void ControlFileServer::stop() {
  // Each part uses the one released after it: the listener refers to the server, and the server's
  // files come from the manager.
  listener_ = {};
  server_.reset();
  manager_.reset();
}

fs::path ControlFileServer::socket() const { return work_ / "eci.sock"; }

std::vector<std::string> ControlFileServer::toolEnvironment() const {
  return {"LIBPATH=" + std::string(RECLENS_BINARY_DIR) + "/libpath",
          "RECLENS_ECI_SOCKET=" + socket().string(),
          "RECLENS_ECI_SETTINGS=" + (work_ / "no-client-settings").string(),
          std::string("RECLENS_ECI_USERID=") + kUser,
          std::string("RECLENS_ECI_PASSWORD=") + kPassword};
}

std::vector<std::pair<std::string, std::string>> ControlFileServer::controlFile() const {
  std::vector<std::pair<std::string, std::string>> records;
  for (const auto& record : world_->records("RLFILE")) records.emplace_back(record.key, record.data);
  return records;
}

std::string ControlFileServer::log() {
  std::lock_guard lock(logMutex_);
  return log_;
}

}  // namespace control::testing
