/*
 * Keeps the installed file definitions and the data sets behind them, and puts back what
 * unfinished units of work had changed. Construction first backs out the units found in the undo
 * log, then reads the file table into a new map that replaces the definitions in one step. A
 * command's open looks its file up there, checks status and type, and remembers the data set in
 * the installed file once it may be served. A data set whose backout fails at the start is noted
 * as unrecovered, and a later request for it tries the backout again.
 */
#include <iostream>

#include "files/file_control.h"
#include "manager_impl.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// The options with the defaults filled in, and the work directory made.
FileManagerOptions prepared(FileManagerOptions o) {
  fs::create_directories(o.workDirectory / "tables");
  if (!o.drives.maps('C')) {
    fs::create_directories(o.workDirectory / "data");
    o.drives.map('C', o.workDirectory / "data");
  }
  return o;
}

// Trailing blanks and NULs go, leading ones stay, and a name of blanks alone becomes empty. The
// result is a view of the caller's text.
std::string_view trimmedName(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  return name;
}

// The table itself is built in: it is there before any definition is read.
std::shared_ptr<const InstalledFile> fileTableFile(const fs::path& path) {
  FileDefinition d;
  d.name = kFileTableName;
  d.group = "SYSTEM";
  d.type = FileType::KeySequenced;
  d.keyPosition = 1;
  d.keyLength = FileTableEntry::kKeyLength;
  // Entries may be longer than the area the programs read them into (they then answer
  // LENGERR), up to the longest record the resource load writes.
  d.maxRecordLength = 8200;
  d.secondRecordLength = FileTableEntry::kLength;
  d.description = "FILE DEFINITIONS";
  return std::make_shared<const InstalledFile>(d, path);
}

// A data set's path as it is opened and named everywhere: one path, one data set.
std::string dataSetPath(const fs::path& hostPath) {
  // Two spellings of one file must give the same string, as it is the key in dataSets and in
  // unrecovered; otherwise one file could get two DataSets, each with its own write lock and
  // change counter. The weak form also accepts a file that does not exist yet.
  std::error_code ec;
  return fs::weakly_canonical(hostPath, ec).string();
}

// What stopped the backout of a unit on a data set, for the log: the cause, and where it
// lay when that was not the data set.
std::string failureOf(const std::exception& e, std::string_view dataSet) {
  // A SqliteError seen here comes from the undo log, because a DataSet turns its own into
  // DataSetError.
  if (const auto* log = dynamic_cast<const sqlite::SqliteError*>(&e)) {
    const std::string_view cause = sqlite::causeOf(log->code());
    return "undo log: " + (cause.empty() ? std::string() : std::string(cause) + ": ") + e.what();
  }
  std::string_view what = e.what();
  // For the data set /d/X.db, "/d/X.db: disk full" becomes "disk full"; the log line around it
  // names the data set already.
  if (what.starts_with(dataSet) && what.substr(dataSet.size()).starts_with(": ")) what.remove_prefix(dataSet.size() + 2);
  return std::string(what);
}

std::string recordsText(std::size_t records) { return std::to_string(records) + " records"; }

// Puts one before-image back: the record as it was, or no record where there was none.
void putBack(DataSet& ds, const UndoLog::Entry& e) {
  // Either branch may be repeated with the same outcome, so a backout that was cut short can run
  // again from its beginning.
  if (e.before)
    ds.put(e.key, *e.before);
  else
    ds.erase(e.key);
}

}  // namespace

FileManager::Impl::Impl(FileManagerOptions o)
    : workLock(o.workDirectory),
      options(prepared(std::move(o))),
      tablePath(options.workDirectory / "tables" / "FAACTFTB.db"),
      undo(options.workDirectory / "undo-log.db", options.syncEveryChange),
      locks(options.lockTimeout) {
  DataSet::create(tablePath, options.syncEveryChange);
  // Starting above the highest unit in the undo log keeps a new unit's entries apart from those of
  // one left there: after 41 comes 42.
  nextUnit = undo.highestUnit() + 1;
}

void FileManager::Impl::log(std::string_view message) const {
  if (options.log)
    options.log(message);
  else
    std::cerr << "file control: " << message << '\n';
}

// The caller gets a share of the definition, which therefore stays valid for a running command
// when install replaces the map.
std::shared_ptr<const InstalledFile> FileManager::Impl::installed(std::string_view fileName) const {
  std::shared_lock lock(definitionsMutex);
  const auto found = definitions.find(trimmedName(fileName));
  return found == definitions.end() ? nullptr : found->second;
}

cics::Resp FileManager::Impl::open(std::string_view fileName, OpenFile& out) {
  out.file = installed(fileName);
  if (!out.file) return cics::Resp::DsIdErr;
  const FileDefinition& d = out.file->definition;
  if (d.status == FileStatus::Closed) return cics::Resp::NotOpen;
  if (d.status == FileStatus::Disabled) return cics::Resp::Disabled;
  // Entry-sequenced files and alternate-index paths have no data set organisation here.
  if (d.type != FileType::KeySequenced && d.type != FileType::RelativeRecord) return cics::Resp::InvReq;
  if (!out.file->hostPath) return cics::Resp::NotOpen;
  // Once a command has got through below, later ones skip dataSetAt and recovered along with their
  // locks. Two commands that both find null store the same pointer, since dataSetAt keeps one
  // DataSet for each path.
  out.dataSet = out.file->dataSet.load(std::memory_order_acquire);
  if (!out.dataSet) {
    // Kept for the next command only once it may be served.
    out.dataSet = dataSetAt(*out.file->hostPath);
    if (!out.dataSet || !recovered(*out.dataSet)) return cics::Resp::NotOpen;
    out.file->dataSet.store(out.dataSet, std::memory_order_release);
  }
  return cics::Resp::Normal;
}

DataSet* FileManager::Impl::dataSetAt(const fs::path& hostPath) {
  const std::string where = dataSetPath(hostPath);
  // Held while the data set is opened too, so that two threads cannot open the same path twice. A
  // failed open is not remembered, and the next call tries again.
  std::lock_guard lock(dataSetsMutex);
  const auto found = dataSets.find(where);
  if (found != dataSets.end()) return found->second.get();
  try {
    auto opened = std::make_unique<DataSet>(where, options.syncEveryChange);
    if (opened->readOnly()) log("data set " + where + " is read-only: opened for reading, changes answer INVREQ");
    return dataSets.emplace(where, std::move(opened)).first->second.get();
  } catch (const DataSetError& e) {
    log(std::string("cannot open data set: ") + e.what());
    return nullptr;
  }
}

// Entries come newest first, so the oldest image is put back last: a record changed from A to B to
// C gets B, then A. Nothing is forgotten here, so after an exception the log can still repeat the
// backout.
void FileManager::Impl::restore(UnitId unit) {
  for (const UndoLog::Entry& e : undo.entries(unit)) {
    DataSet* ds = dataSetAt(e.dataSet);
    if (!ds) throw DataSetError("cannot back out unit of work " + std::to_string(unit) + ": " + e.dataSet);
    putBack(*ds, e);
  }
}

// False means the unit is still in the log. With wait false, a tryForget that gives false adds no
// log line; an exception does.
bool FileManager::Impl::forget(UnitId unit, bool wait) {
  try {
    if (wait)
      undo.forget(unit);
    else if (!undo.tryForget(unit))
      return false;
    return true;
  } catch (const std::exception& e) {
    log("backed-out unit of work " + std::to_string(unit) + " not yet forgotten: " + e.what());
    return false;
  }
}

// The unit keeps its record locks while its images are still in the log. If others could change
// those records now, a backout repeated from the log would overwrite their changes.
void FileManager::Impl::forgetLater(UnitId unit, std::set<LockName> held) {
  std::lock_guard lock(backedOutMutex);
  backedOut.emplace(unit, std::move(held));
  anyBackedOut = true;
}

void FileManager::Impl::forgetBackedOut() {
  if (!anyBackedOut.load(std::memory_order_acquire)) return;
  std::lock_guard lock(backedOutMutex);
  for (auto it = backedOut.begin(); it != backedOut.end();) {
    // The order matters: the locks are released only after the log has dropped the unit's images.
    if (!forget(it->first, false)) break;  // the log is still out of reach: later
    locks.releaseAll(it->first, it->second);
    it = backedOut.erase(it);
  }
  anyBackedOut = !backedOut.empty();
}

// Each data set is backed out by itself, so that one that fails does not hold back the others.
// With 3 images on one and 2 on another that cannot be opened, the first is restored and
// forgotten, and only the second is noted as unrecovered.
void FileManager::Impl::recoverUnitsInFlight() {
  for (UnitId unit : undo.unitsInFlight()) {
    std::map<std::string, std::vector<UndoLog::Entry>> byDataSet;  // each newest first
    for (UndoLog::Entry& e : undo.entries(unit)) byDataSet[e.dataSet].push_back(std::move(e));
    std::size_t records = 0;
    bool whole = true;
    for (const auto& [dataSet, images] : byDataSet) {
      try {
        backOutLeftInFlight(unit, dataSet, images);
        records += images.size();
      } catch (const std::exception& e) {
        whole = false;
        {
          std::lock_guard lock(unrecoveredMutex);
          // Filed under the canonical path, which is how recovered looks it up; the entry also
          // takes the name as the undo log has it.
          auto& entry = unrecovered[dataSetPath(dataSet)];
          if (!entry) entry = std::make_shared<Unrecovered>(dataSet);
          entry->units.insert(unit);
          anyUnrecovered = true;
        }
        log("unit of work " + std::to_string(unit) + " left in flight not backed out on data set " + dataSet + " (" +
            failureOf(e, dataSet) + "): the data set is not served until it is");
      }
    }
    if (whole) log("backed out unit of work " + std::to_string(unit) + " left in flight (" + recordsText(records) + ")");
  }
}

void FileManager::Impl::backOutLeftInFlight(UnitId unit, const std::string& dataSet,
                                            const std::vector<UndoLog::Entry>& images) {
  DataSet* ds = dataSetAt(dataSet);
  if (!ds) throw DataSetError(dataSet + ": cannot be opened");  // dataSetAt logged why
  // Every image goes back before the log forgets them; a failure on the way leaves them there for
  // another try.
  for (const UndoLog::Entry& e : images) putBack(*ds, e);
  undo.forget(unit, dataSet);
}

bool FileManager::Impl::recovered(const DataSet& dataSet) {
  if (!anyUnrecovered.load(std::memory_order_acquire)) return true;
  const std::string path = dataSet.path().string();
  std::shared_ptr<Unrecovered> entry;
  {
    std::lock_guard lock(unrecoveredMutex);
    const auto found = unrecovered.find(path);
    if (found == unrecovered.end()) return true;
    // The shared copy lets the backout run without unrecoveredMutex, and keeps the entry alive
    // should another thread erase it from the map.
    entry = found->second;
  }
  // One try at a time; a request that comes meanwhile is answered at once.
  std::unique_lock trying(entry->trying, std::try_to_lock);
  if (!trying) {
    log("data set " + path + " not served: the backout of units of work left in flight on it is under way");
    return false;
  }
  // A thread that fetched the entry just before another finished it may find no units left; the
  // erase below then simply removes nothing.
  while (!entry->units.empty()) {
    const UnitId unit = *entry->units.begin();
    try {
      std::vector<UndoLog::Entry> images = undo.entries(unit);
      // The log also holds this unit's images for other data sets, which must not be touched here.
      std::erase_if(images, [&](const UndoLog::Entry& e) { return e.dataSet != entry->logged; });
      backOutLeftInFlight(unit, entry->logged, images);
      log("backed out unit of work " + std::to_string(unit) + " left in flight on data set " + path + " (" +
          recordsText(images.size()) + ")");
    } catch (const std::exception& e) {
      log("data set " + path + " not served: unit of work " + std::to_string(unit) +
          " left in flight is not backed out on it (" + failureOf(e, path) + ")");
      return false;
    }
    // Units are struck off one by one, so after a failure the next request goes on with those that
    // remain.
    entry->units.erase(entry->units.begin());
  }
  std::lock_guard lock(unrecoveredMutex);
  unrecovered.erase(path);
  anyUnrecovered = !unrecovered.empty();
  return true;
}

// The new map is built beside the one in use, so an exception on the way leaves the old
// definitions in force.
void FileManager::Impl::install() {
  std::map<std::string, std::shared_ptr<const InstalledFile>, std::less<>> next;
  auto table = fileTableFile(tablePath);
  next.emplace(table->definition.name, table);

  DataSet* ds = dataSetAt(tablePath);
  if (!ds) throw DataSetError("cannot open the file table " + tablePath.string());
  if (!recovered(*ds))
    throw DataSetError("cannot read the file table " + tablePath.string() +
                       ": a unit of work left in flight on it is not backed out");
  std::vector<Record> batch;
  std::optional<std::string> after;
  for (;;) {
    // A batch ends at 256 records or about 4 MiB of data, and the next starts after its last key:
    // 300 short entries come as 256, 44 and 0. The loop ends on 0, not on a short batch, because
    // the byte limit can cut one short.
    const std::size_t n = ds->fetch(after, after ? DataSet::Seek::After : DataSet::Seek::AtOrAfter, 256,
                                    std::size_t{1} << 22, batch);
    for (std::size_t i = 0; i < n; ++i) {
      const auto definition = decodeEntry(batch[i].data);
      if (!definition || definition->status == FileStatus::NotInstalled) continue;
      if (const std::string fault = definitionFault(*definition); !fault.empty()) {
        log("file " + definition->name + " is not installed: " + fault);
        continue;
      }
      // The built-in table was entered first, so an entry of the same name cannot replace it.
      if (next.contains(definition->name)) continue;  // the first in key order is the definition
      auto hostPath = options.drives.resolve(definition->dataSetName);
      // The file is installed all the same; without a host path open answers NotOpen, where an
      // unknown name gives DsIdErr.
      if (!hostPath) log("file " + definition->name + ": data set path " + definition->dataSetName + " maps to no host file");
      next.emplace(definition->name, std::make_shared<const InstalledFile>(*definition, hostPath));
    }
    if (n == 0) break;
    after = batch[n - 1].key;
  }
  std::unique_lock lock(definitionsMutex);
  definitions = std::move(next);
}

FileManager::FileManager(FileManagerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  // Recovery comes first because the file table may itself hold changes of an unfinished unit;
  // install throws if those are still not backed out.
  impl_->recoverUnitsInFlight();
  impl_->install();
}

FileManager::~FileManager() = default;

std::unique_ptr<TaskFiles> FileManager::beginUnitOfWork() { return std::make_unique<TaskFiles>(*this); }

std::function<std::unique_ptr<cics::FileCommands>()> FileManager::unitOfWorkFactory() {
  // The function holds a plain pointer to this manager, which must outlive it.
  return [this]() -> std::unique_ptr<cics::FileCommands> { return beginUnitOfWork(); };
}

bool FileManager::isDefined(std::string_view fileName) const { return impl_->installed(fileName) != nullptr; }

void FileManager::installDefinitions() { impl_->install(); }

std::size_t FileManager::descriptorsKept() const {
  std::shared_lock lock(impl_->definitionsMutex);
  // Counts a full set of descriptors for each installed file, opened or not. At 2 * 65 + 1 = 131
  // for a data set, 3 definitions give 4 * 131 = 524.
  return (impl_->definitions.size() + 1) * DataSet::kDescriptorsKept;
}

std::vector<FileDefinition> FileManager::filesWithoutDataSet() const {
  std::vector<FileDefinition> missing;
  std::shared_lock lock(impl_->definitionsMutex);
  for (const auto& [name, file] : impl_->definitions) {
    std::error_code ec;
    // Files whose name maps to no host path are left out here, while a directory at the path
    // counts as missing. The error code keeps a path that cannot be examined from throwing.
    if (file->hostPath && !fs::is_regular_file(*file->hostPath, ec)) missing.push_back(file->definition);
  }
  return missing;
}

const fs::path& FileManager::workDirectory() const { return impl_->options.workDirectory; }

fs::path FileManager::fileTablePath() const { return impl_->tablePath; }

}  // namespace files
