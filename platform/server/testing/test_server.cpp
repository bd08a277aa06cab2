/*
 * Runs a Server for tests over a fresh temporary directory and a clock that stands still until a
 * test moves it. The clock callback given to the server shares ownership of the mutex-guarded
 * time, so a setTime call shows at the server's next reading.
 */
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "server/testing/scripted_terminal.h"

namespace server::testing {

struct TestServer::SharedClock {
  std::mutex mutex;
  cics::LocalTime time = kDefaultTime;
};

namespace {
std::filesystem::path makeWorkDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "reclens-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a work directory");
  return pattern;
}
}  // namespace

TestServer::TestServer(FileCommandsFactory files)
    : clock_(std::make_shared<SharedClock>()), work_(makeWorkDirectory()) {
  ServerOptions options;
  options.workDirectory = work_;
  options.programDirectory = RECLENS_PROGRAM_DIR;
  options.clock = [clock = clock_] {
    std::lock_guard lock(clock->mutex);
    return clock->time;
  };
  options.files = std::move(files);
  server_ = std::make_unique<Server>(std::move(options));
}

TestServer::~TestServer() {
  // The server goes before its work directory is removed; ec keeps a failed removal from throwing
  // out of the destructor.
  server_.reset();
  std::error_code ec;
  std::filesystem::remove_all(work_, ec);
}

void TestServer::setTime(const cics::LocalTime& time) {
  std::lock_guard lock(clock_->mutex);
  clock_->time = time;
}

}  // namespace server::testing
