#include "demo_server.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;

DemoServer::DemoServer(const std::function<void(const fs::path&)>& prepare,
                       const std::vector<std::string>& arguments) {
  static int serial = 0;
  work_ = fs::temp_directory_path() /
          ("reclens-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  fs::remove_all(work_);
  fs::copy(RECLENS_DEMO_TEMPLATE, work_, fs::copy_options::recursive);
  // What the set-up's server left of itself.
  for (const char* stale : {"tn3270.port", "eci.sock"}) fs::remove(work_ / stale);
  if (prepare) prepare(work_);

  std::vector<std::string> command{std::string(RECLENS_BINARY_DIR) + "/bin/reclens-server", "--work",
                                   work_.string(), "--port", "0"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  server_ = std::make_unique<tn3270::testing::Process>(command, (work_ / "server.out").string());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (port_ == 0) {
    if (!server_->running() || std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("reclens-server did not start; see " + (work_ / "server.out").string());
    std::ifstream(work_ / "tn3270.port") >> port_;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

DemoServer::~DemoServer() {
  server_.reset();
  std::error_code ignored;
  fs::remove_all(work_, ignored);
}

long DemoServer::threads() const {
  std::ifstream status("/proc/" + std::to_string(server_->pid()) + "/status");
  std::string key;
  long value = 0;
  while (status >> key)
    if (key == "Threads:" && status >> value) return value;
  return 0;
}

std::vector<files::Record> DemoServer::records(const std::string& dataSet) const {
  files::DataSet data(work_ / "data" / "RLDEMO" / (dataSet + ".VSM"));
  std::vector<files::Record> all;
  data.fetch(std::nullopt, files::DataSet::Seek::AtOrAfter, 1'000'000, std::size_t{1} << 30, all);
  return all;
}

Terminal::Terminal(const DemoServer& server) {
  if (!connect(server.port())) throw std::runtime_error("s3270 could not connect");
}

bool Terminal::fill(int row, int column, const std::string& text) {
  return moveCursor(row, column) && run("EraseEOF").ok && type(text);
}

std::string Terminal::text() {
  std::string all;
  for (const std::string& line : screen()) all += line + "\n";
  return all;
}

std::string Terminal::at(int row, int column) {
  std::string part = line(row).substr(static_cast<std::size_t>(column));
  const auto first = part.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return part.substr(first, part.find_last_not_of(' ') - first + 1);
}

}  // namespace e2e
