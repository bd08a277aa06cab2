// A running server on a fresh work directory for tests of the external calls: file control
// on the work directory's data sets, RLFDRV and the other programs of the build, and the
// external-call listener accepting kUser / kPassword from the server's settings file.
//
//     control::testing::ControlFileServer server("my-test");
//     server.defineControlFile({record1, record2});
//     server.start();
//     control::testing::ToolProcess tool(path, {}, server.toolEnvironment());
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eci/server_runner.h"
#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "server/server.h"

namespace control::testing {

inline constexpr const char* kUser = "TESTER";
inline constexpr const char* kPassword = "S3CRET";

class ControlFileServer {
 public:
  // The work directory is made anew under the temporary directory, named after `name`.
  explicit ControlFileServer(const std::string& name);
  ~ControlFileServer();  // stops the server and removes the work directory

  files::testing::FileWorld& world() { return *world_; }
  // RLFILE as the system defines it (records of up to maxRecordLength bytes) with these
  // records added.
  void defineControlFile(const std::vector<std::string>& records, int maxRecordLength = 150);

  void start();
  void stop();  // the listener first: units of work still open are backed out
  // The running server's file control, for a unit of work of the test's own.
  files::FileManager& fileManager() { return *manager_; }

  const std::filesystem::path& workDirectory() const { return work_; }
  std::filesystem::path socket() const;
  // What a tool needs to reach this server: LIBPATH to RLECI.DLL, the socket, the accepted
  // user id and password, and no settings file of the user's.
  std::vector<std::string> toolEnvironment() const;
  // RLFILE's records as stored, key and data, in key order.
  std::vector<std::pair<std::string, std::string>> controlFile() const;
  std::string log();

 private:
  std::filesystem::path work_;
  std::unique_ptr<files::testing::FileWorld> world_;
  std::unique_ptr<files::FileManager> manager_;
  std::unique_ptr<server::Server> server_;
  eci::ServerListener listener_;
  std::mutex logMutex_;
  std::string log_;
};

}  // namespace control::testing
