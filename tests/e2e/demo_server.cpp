/*
 * Starts reclens-server as a child process on a work directory and gives tests a way to watch it,
 * stop it and drive its terminals. The server reports back through files in that directory: its
 * port in tn3270.port, its readiness for external calls in eci.sock, its messages in server.log.
 * DemoServer owns the directory and runs one ServerProcess at a time on it, keeping the start
 * arguments so that a restart repeats them. Failures to start, define a file or connect are thrown
 * as std::runtime_error.
 */
#include "demo_server.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;

ServerProcess::ServerProcess(const fs::path& work, const fs::path& programs,
                             const std::vector<std::string>& extraArguments, const std::vector<std::string>& launcher) {
  // What an earlier server left of itself.
  for (const char* stale : {"tn3270.port", "eci.sock"}) fs::remove(work / stale);
  // The launcher has to come first: it is the command that runs, and the server's path and options
  // are its last arguments.
  std::vector<std::string> arguments = launcher;
  arguments.insert(arguments.end(), {std::string(RECLENS_BINARY_DIR) + "/bin/reclens-server", "--work",
                                     work.string(), "--port", "0"});
  if (!programs.empty()) arguments.insert(arguments.end(), {"--programs", programs.string()});
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  process_ = std::make_unique<tn3270::testing::Process>(arguments, (work / "server.out").string());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Both files are awaited, which works only because stale ones were removed above; otherwise a
  // restart could return at once with the old port.
  while (port_ == 0 || !fs::exists(work / "eci.sock")) {
    if (!process_->running() || std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("reclens-server did not start; see " + (work / "server.out").string());
    // A file that is missing or still empty leaves port_ at 0, so the loop goes round again.
    std::ifstream(work / "tn3270.port") >> port_;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ServerProcess::~ServerProcess() = default;

void ServerProcess::kill() {
  ::kill(process_->pid(), SIGKILL);
  process_->stop();  // reaps it
}

// Reads the status file word by word: "Threads:" followed by 7 gives 7. Without such a line, or
// when the file cannot be opened, the result is 0.
long ServerProcess::threads() const {
  std::ifstream status("/proc/" + std::to_string(process_->pid()) + "/status");
  std::string key;
  long value = 0;
  while (status >> key)
    if (key == "Threads:" && status >> value) return value;
  return 0;
}

int ServerProcess::stop(std::chrono::milliseconds wait) { return process_->stop(wait); }

DemoServer::DemoServer(const std::function<void(const fs::path&)>& prepare, const fs::path& programs,
                       const std::vector<std::string>& arguments, const std::vector<std::string>& launcher)
    : programs_(programs), arguments_(arguments), launcher_(launcher) {
  static int serial = 0;
  // The process id separates test programs running at once, the serial the servers within one:
  // process 4711's second server gets reclens-e2e-4711-2.
  work_ = fs::temp_directory_path() /
          ("reclens-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  // A directory left under a reused process id would make the copy fail, as it does not overwrite
  // existing files.
  fs::remove_all(work_);
  fs::copy(RECLENS_DEMO_TEMPLATE, work_, fs::copy_options::recursive);
  if (prepare) prepare(work_);
  server_ = std::make_unique<ServerProcess>(work_, programs_, arguments_, launcher_);
}

void DemoServer::restart() {
  // Assignment alone would start the new server before ending the old one, with both on the same
  // directory.
  server_.reset();
  server_ = std::make_unique<ServerProcess>(work_, programs_, arguments_, launcher_);
}

DemoServer::~DemoServer() {
  // The server must end before its directory is removed; as a member it would otherwise outlive
  // this body.
  server_.reset();
  std::error_code ignored;
  fs::remove_all(work_, ignored);
}

std::string DemoServer::log() const { return fileText(work_ / "server.log"); }

bool DemoServer::logs(const std::string& text) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (log().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::vector<files::Record> DemoServer::records(const std::string& dataSet) const {
  return allRecords(work_ / "data" / "RLDEMO" / (dataSet + ".VSM"));
}

std::vector<files::Record> allRecords(const fs::path& dataSet) {
  std::vector<files::Record> all;
  files::DataSet(dataSet).fetch(std::nullopt, files::DataSet::Seek::AtOrAfter, 1'000'000, std::size_t{1} << 30, all);
  return all;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that could not be opened yields the end iterator at once, hence "".
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void defineParts(const fs::path& work, const std::string& dataSetPath) {
  // The single quotes keep the shell from interpreting the backslashes in C:\MINE\PARTS.VSM, so
  // neither path may contain a single quote itself.
  const std::string define = std::string(RECLENS_BINARY_DIR) + "/bin/reclens-define-file --work '" + work.string() +
                             "' --name PARTS --type K --data-set '" + dataSetPath +
                             "' --record-length 23 --key-position 1 --key-length 4 >/dev/null";
  if (std::system(define.c_str()) != 0) throw std::runtime_error("reclens-define-file failed");
}

fs::path partsDataSet(const fs::path& work) { return work / "data" / "MINE" / "PARTS.VSM"; }

// The key is cut from the record's first 4 bytes, matching the key position and length given in
// defineParts.
void putPart(const fs::path& dataSet, const std::string& record) {
  files::DataSet(dataSet).put(record.substr(0, 4), record);
}

std::unique_ptr<control::testing::ToolProcess> fileDriverClient(const fs::path& work,
                                                                 const std::vector<std::string>& environment) {
  const std::string binary = RECLENS_BINARY_DIR;
  std::vector<std::string> settings{"LIBPATH=" + binary + "/libpath",
                                    "RECLENS_ECI_SOCKET=" + (work / "eci.sock").string(),
                                    "RECLENS_ECI_SETTINGS=" + (work / "no-settings").string()};
  settings.insert(settings.end(), environment.begin(), environment.end());
  return std::make_unique<control::testing::ToolProcess>(
      binary + "/bin/rlfdrv_client", std::vector<std::string>{"RLFAADRV", "8400"}, settings);
}

Terminal::Terminal(int port, const std::string& deviceName) {
  if (!connect(port, deviceName)) throw std::runtime_error("s3270 could not connect");
}

// Without the erase, "AB" typed over "WXYZ" would leave "ABYZ". The first step that fails ends the
// chain.
bool Terminal::fill(int row, int column, const std::string& text) {
  return moveCursor(row, column) && run("EraseEOF").ok && type(text);
}

std::string Terminal::text() {
  std::string all;
  for (const std::string& line : screen()) all += line + "\n";
  return all;
}

// "  AB C  " gives "AB C" (from 2 to 5, so 4 characters), and a blank rest gives "". A column
// beyond the line's length throws std::out_of_range.
std::string Terminal::at(int row, int column) {
  std::string part = line(row).substr(static_cast<std::size_t>(column));
  const auto first = part.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return part.substr(first, part.find_last_not_of(' ') - first + 1);
}

}  // namespace e2e
