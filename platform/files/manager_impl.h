// What FileManager keeps for the units of work: the installed definitions, the open data
// sets, the record locks and the undo log.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "files/data_set.h"
#include "files/file_control.h"
#include "record_locks.h"
#include "undo_log.h"
#include "work_lock.h"

namespace files {

struct InstalledFile {
  InstalledFile(FileDefinition d, std::optional<std::filesystem::path> path)
      : definition(std::move(d)), hostPath(std::move(path)) {}

  const FileDefinition definition;
  const std::optional<std::filesystem::path> hostPath;  // nullopt: the path maps to no host file
  // The data set once it has been opened; data sets stay open as long as the FileManager.
  mutable std::atomic<DataSet*> dataSet{nullptr};
};

// A file as one command works on it.
struct OpenFile {
  std::shared_ptr<const InstalledFile> file;
  DataSet* dataSet = nullptr;

  const FileDefinition& definition() const { return file->definition; }
  bool keyed() const { return definition().type == FileType::KeySequenced; }
  // The length of the data set's keys: the definition's key length, or the 4-byte number.
  std::size_t keyLength() const { return keyed() ? static_cast<std::size_t>(definition().keyLength) : 4; }
};

struct FileManager::Impl {
  explicit Impl(FileManagerOptions o);

  void log(std::string_view message) const;
  // NORMAL and the file, or why the file cannot be used (DSIDERR, NOTOPEN, DISABLED, INVREQ).
  cics::Resp open(std::string_view fileName, OpenFile& out);
  std::shared_ptr<const InstalledFile> installed(std::string_view fileName) const;
  // The data set at a host path, opened once; nullptr when it cannot be opened.
  DataSet* dataSetAt(const std::filesystem::path& hostPath);
  // Puts back every before-image of the unit; throws when a data set or the log cannot be
  // reached. The images stay in the log until forget().
  void restore(UnitId unit);
  // Drops the unit's images from the log; false (and logged) when the log cannot be
  // written. Without `wait` it gives up at once when another holds the log.
  bool forget(UnitId unit, bool wait = true);
  // A unit whose data sets are restored but whose images the log still holds keeps its
  // record locks here until forgetBackedOut() can drop the images.
  void forgetLater(UnitId unit, std::set<LockName> held);
  void forgetBackedOut();

  // ---- units of work left in flight by an earlier run ----
  // Each is backed out data set by data set. A data set where that could not be done
  // (locked by another process, say) is not served until it has been: its next opening
  // tries again, and so does the next start, so that its before-images never go back over
  // changes committed after them.
  void recoverUnitsInFlight();
  // Puts the unit's images back on one data set and drops them from the log; throws when
  // either cannot be done.
  void backOutLeftInFlight(UnitId unit, const std::string& dataSet, const std::vector<UndoLog::Entry>& images);
  // Whether the data set may be served: true once nothing left in flight is to be undone
  // on it (trying again when something is), false (and logged) while something is.
  bool recovered(const DataSet& dataSet);

  void install();
  UnitId newUnit() { return nextUnit.fetch_add(1); }

  WorkDirectoryLock workLock;  // first: nothing is read or made before it is held
  FileManagerOptions options;
  std::filesystem::path tablePath;
  UndoLog undo;
  RecordLocks locks;
  std::atomic<UnitId> nextUnit{1};

  mutable std::shared_mutex definitionsMutex;
  std::map<std::string, std::shared_ptr<const InstalledFile>, std::less<>> definitions;

  std::mutex backedOutMutex;
  std::map<UnitId, std::set<LockName>> backedOut;  // see forgetLater
  std::atomic<bool> anyBackedOut{false};

  // The data sets still to be recovered, by their path as opened. An entry's own lock is
  // held while its recovery is tried.
  struct Unrecovered {
    explicit Unrecovered(std::string name) : logged(std::move(name)) {}
    const std::string logged;  // the data set as the undo log names it
    std::mutex trying;
    std::set<UnitId> units;    // those with images on the data set
  };
  std::mutex unrecoveredMutex;
  std::map<std::string, std::shared_ptr<Unrecovered>, std::less<>> unrecovered;
  std::atomic<bool> anyUnrecovered{false};

  std::mutex dataSetsMutex;
  std::map<std::string, std::unique_ptr<DataSet>, std::less<>> dataSets;  // by host path
};

}  // namespace files
