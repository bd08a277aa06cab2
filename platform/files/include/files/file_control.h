// File control: the data sets of the server and the file commands of one unit of work.
//
// FileManager is one per server: it reads the file table FAACTFTB, opens the data sets it
// defines (SQLite databases), owns the record locks and recovers work in flight at start.
// TaskFiles is one per unit of work: a task's, or an external caller's in extended mode.
// It carries the unit of work's browses and locks and the before-images of its changes;
// commit() makes them permanent, backout() undoes them, and destroying a TaskFiles that was
// neither committed nor backed out backs it out. A commit that cannot be made durable backs
// the unit out before its locks go and throws cics::TaskAbend (kCommitFailedAbendCode). A TaskFiles may move between threads, but
// only one thread may use it at a time.
//
// Changes reach the data sets at once; the before-image of each record a unit of work
// changes is on disk first (in <work>/undo-log.db), so that a unit of work in flight when
// the server dies is backed out when the next FileManager opens the work directory. A data
// set where that cannot be done then (another process holds it, say) is not served: its
// commands answer NOTOPEN, logged with the cause, until its backout is done at its next
// opening or at a later start, and nothing is built on records that are still to be undone.
//
// Where things are in the work directory:
//   <work>/tables/FAACTFTB.db   the file table (a data set like any other)
//   <work>/undo-log.db          before-images of the units of work in flight
//   <work>/data                 drive C: unless the options map it elsewhere
//   <work>/server.lock          held by the FileManager that uses the directory
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cics/abend_codes.h"
#include "cics/file_commands.h"
#include "files/file_table.h"
#include "os/drive_path.h"

namespace files {

// Abend codes of a task whose record lock can never be granted.
inline constexpr std::string_view kDeadlockAbendCode = "FLDL";     // it waits on a chain back to itself
inline constexpr std::string_view kLockTimeoutAbendCode = "FLTO";  // it waited past the lock timeout
// Abend code of a task whose commit could not be made durable; its changes are backed out.
inline constexpr std::string_view kCommitFailedAbendCode = "FLCM";

// Thrown out of a file command whose record lock can never be granted. The task runtime
// ends the task with its code and backs out its unit of work (backout() or the
// destruction of its TaskFiles); the locks it holds are released only then.
struct LockAbend : cics::TaskAbend {
  LockAbend(std::string_view abendCode, std::string why) : cics::TaskAbend{abendCode, std::move(why)} {}
};

// The lock file a FileManager holds for its life: one work directory, one user of it.
inline constexpr std::string_view kWorkDirectoryLockName = "server.lock";

// Thrown by the FileManager's constructor when another process uses the work directory.
struct WorkDirectoryInUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct FileManagerOptions {
  std::filesystem::path workDirectory{};
  // Host directories of the drive letters of data-set paths. Drive C: defaults to
  // <work>/data when the map does not name it.
  os::DriveMap drives{};
  // The longest a task waits for a record lock before it abends.
  std::chrono::milliseconds lockTimeout{30000};
  // Whether every change and before-image is synced to disk before the command returns.
  // Without it, work survives the server's death but not the machine's (tests use that).
  bool syncEveryChange = true;
  // Where file control reports what it found (unusable definitions, recovered units of
  // work); standard error when empty.
  std::function<void(std::string_view)> log{};
};

class TaskFiles;

class FileManager {
 public:
  // Takes the work directory for itself (throws WorkDirectoryInUse, having touched nothing,
  // when another process holds it), creates what is missing in it, backs out the units of
  // work that were in flight when the server last stopped, and installs the file table's
  // definitions (throws when the file table itself cannot be read or backed out).
  explicit FileManager(FileManagerOptions options);
  ~FileManager();
  FileManager(const FileManager&) = delete;
  FileManager& operator=(const FileManager&) = delete;

  // A new unit of work. The FileManager must outlive it.
  std::unique_ptr<TaskFiles> beginUnitOfWork();
  // What the server hands the task runtime: a new unit of work per task.
  std::function<std::unique_ptr<cics::FileCommands>()> unitOfWorkFactory();

  // Whether a file of this name is installed (the test the programs make), whatever its
  // table entry says now.
  bool isDefined(std::string_view fileName) const;
  // Installs the definitions the file table holds now, in place of the earlier ones.
  void installDefinitions();
  // The installed files whose data set is not there, in name order (a data-set path that
  // maps to no host file is reported when the definition is installed).
  std::vector<FileDefinition> filesWithoutDataSet() const;
  // The file descriptors that the installed files' data sets (the file table's too) may
  // keep open.
  std::size_t descriptorsKept() const;

  const std::filesystem::path& workDirectory() const;
  std::filesystem::path fileTablePath() const;

  struct Impl;

 private:
  friend class TaskFiles;
  std::unique_ptr<Impl> impl_;
};

class TaskFiles final : public cics::FileCommands {
 public:
  explicit TaskFiles(FileManager& manager);
  ~TaskFiles() override;
  TaskFiles(const TaskFiles&) = delete;
  TaskFiles& operator=(const TaskFiles&) = delete;

  cics::Resp read(const cics::ReadOptions&) override;
  cics::Resp write(const cics::WriteOptions&) override;
  cics::Resp rewrite(const cics::RewriteOptions&) override;
  cics::Resp erase(const cics::DeleteOptions&) override;
  cics::Resp unlock(std::string_view file) override;
  cics::Resp startbr(const cics::StartbrOptions&) override;
  cics::Resp readnext(const cics::ReadnextOptions&) override;
  cics::Resp readprev(const cics::ReadnextOptions&) override;
  cics::Resp resetbr(const cics::ResetbrOptions&) override;
  cics::Resp endbr(std::string_view file, int reqid) override;
  cics::Resp inquireFile(std::string_view file) override;

  void commit() override;
  void backout() override;
  void limitWaits(std::optional<std::chrono::steady_clock::time_point> until) override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace files
