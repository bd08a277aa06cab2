// What the end-to-end tests run against: reclens-server on a copy of the demo work
// directory, and 3270 terminals (real s3270 emulators) connected to it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/testing/tool_process.h"
#include "files/data_set.h"
#include "s3270.h"

namespace e2e {

// reclens-server run on a work directory, TN3270 on a free port; returns once it takes
// terminals and external calls. Stopped when the object goes. Its output is
// <work>/server.out; its log <work>/server.log.
class ServerProcess {
 public:
  // `programs` empty: the build's program directory; `arguments` are added to the server's
  // command line; `launcher`, when given, starts the server (a command and its arguments
  // before the server's own, such as prlimit's).
  explicit ServerProcess(const std::filesystem::path& work, const std::filesystem::path& programs = {},
                         const std::vector<std::string>& arguments = {},
                         const std::vector<std::string>& launcher = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  // The server process's threads now.
  long threads() const;
  // SIGTERM, as a user stops it, waiting up to `wait`: its exit code (128 + the signal when
  // a signal ended it, -1 when it had to be killed).
  int stop(std::chrono::milliseconds wait = std::chrono::seconds(10));
  // Ends the server at once, as a crash of the process would: SIGKILL.
  void kill();

 private:
  std::unique_ptr<tn3270::testing::Process> process_;
  int port_ = 0;
};

// A server of the test's own: the demo copied to a fresh work directory, TN3270 on a free
// port. Stopped, and its directory removed, when the object goes.
class DemoServer {
 public:
  // `prepare` runs on the work directory before the server starts; `programs`,
  // `arguments` and `launcher` as for ServerProcess.
  explicit DemoServer(const std::function<void(const std::filesystem::path&)>& prepare = {},
                      const std::filesystem::path& programs = {}, const std::vector<std::string>& arguments = {},
                      const std::vector<std::string>& launcher = {});
  ~DemoServer();
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  int port() const { return server_->port(); }
  const std::filesystem::path& work() const { return work_; }
  // The server killed (SIGKILL), and started again on its work directory.
  void kill() { server_->kill(); }
  void restart();
  long threads() const { return server_->threads(); }
  int stop(std::chrono::milliseconds wait = std::chrono::seconds(10)) { return server_->stop(wait); }
  // Every record of a demo file's data set as it is on disk now, in key order.
  std::vector<files::Record> records(const std::string& dataSet) const;
  // The server's log as it is now.
  std::string log() const;
  // Whether the log holds `text` within a few seconds: a task's lines are logged as it ends,
  // which can be just after its terminal was answered.
  bool logs(const std::string& text) const;

 private:
  std::filesystem::path work_;
  std::filesystem::path programs_;
  std::vector<std::string> arguments_;
  std::vector<std::string> launcher_;
  std::unique_ptr<ServerProcess> server_;
};

// A file's whole contents as they are now ("" when it is not there).
std::string fileText(const std::filesystem::path& path);

// Every record of a data set as it is on disk now, in key order.
std::vector<files::Record> allRecords(const std::filesystem::path& dataSet);

// A key-sequenced file PARTS of the user's own, defined on `work` with the server stopped:
// records of 23 bytes keyed by their first 4, in a data set at `dataSetPath` (under drive
// C:, by default the one of partsDataSet).
void defineParts(const std::filesystem::path& work, const std::string& dataSetPath = "C:\\MINE\\PARTS.VSM");
std::filesystem::path partsDataSet(const std::filesystem::path& work);
void putPart(const std::filesystem::path& dataSet, const std::string& record);

// A run of a tool at the server on `work`: a client of the general file driver through
// RLECI, its requests in one unit of work until "CLOSE" (see rlfdrv_client). It calls with
// the shipped user id and password, or with those `environment` sets.
std::unique_ptr<control::testing::ToolProcess> fileDriverClient(const std::filesystem::path& work,
                                                                 const std::vector<std::string>& environment = {});

// A terminal at the demo server, with what a user does and sees.
class Terminal : public tn3270::testing::S3270 {
 public:
  explicit Terminal(const DemoServer& server) : Terminal(server.port()) {}
  // Connected under `deviceName` when given.
  explicit Terminal(int port, const std::string& deviceName = {});

  // Overtypes an input field from its start: what was there is erased first.
  bool fill(int row, int column, const std::string& text);
  // The screen as one text of 24 lines, for failure messages and searches.
  std::string text();
  bool shows(const std::string& wanted) { return text().find(wanted) != std::string::npos; }
  // The trimmed text of screen row `row` from `column` on.
  std::string at(int row, int column = 0);
};

// Screen rows of the record list that hold its 16 lines.
inline constexpr int kFirstListRow = 5;
inline constexpr int kListRows = 16;

}  // namespace e2e
