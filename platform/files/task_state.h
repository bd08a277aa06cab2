// What one unit of work holds: its locks, the records it read for update, the records it
// changed (their before-images are in the undo log) and its browses.
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bytes/key.h"
#include "files/file_control.h"
#include "manager_impl.h"

namespace files {

// A browse of one file. It is positioned on a record (or past the last one); the next
// READNEXT or READPREV in the same direction moves off it, one in the other direction (or
// the first after STARTBR / RESETBR) reads that record itself.
struct Browse {
  enum class Direction { None, Next, Prev };

  Browse(std::string_view name, int id, OpenFile f)
      : fileName(name),
        reqid(id),
        file(std::move(f)),
        keyed(file.keyed()),
        keyLength(file.keyLength()),
        reader(std::make_unique<DataSet::Reader>(*file.dataSet)) {}

  std::string fileName;  // as the commands name it, trimmed
  int reqid;
  OpenFile file;
  // The file's organisation and key length, at hand for every READNEXT.
  bool keyed;
  std::size_t keyLength;
  std::optional<std::string> position;  // nullopt: past the last record
  Direction last = Direction::None;     // of the last READNEXT / READPREV; it returned `position`
  // The browse's own reading connection. Its walk stands on `position` going `walking`;
  // it is stepped while the data set is unchanged, and started again from `position` once
  // it is not.
  std::unique_ptr<DataSet::Reader> reader;
  Direction walking = Direction::None;

  void positionAt(std::optional<std::string_view> key) {
    if (key)
      position.emplace(*key);
    else
      position.reset();
    last = Direction::None;
    walking = Direction::None;
  }
};

struct TaskFiles::State {
  State(FileManager::Impl& m) : manager(m), unit(m.newUnit()) {}

  struct Held {
    DataSet* dataSet;
    std::string key;
  };

  // Waits for the record's lock (or abends with LockAbend) and keeps it for the unit.
  void lock(DataSet* ds, const std::string& key);
  // Lets a record go again unless the unit changed it or still holds it for update.
  void releaseIfIdle(DataSet* ds, const std::string& key);
  // Drops the record read for update of the file, if any.
  void dropHeld(std::string_view fileName);
  // Logs the record's state before the unit first changes it (the lock is held).
  void logBeforeImage(DataSet* ds, const std::string& key, const std::optional<std::string>& before);
  // Ends the unit: releases its locks, forgets what it held, and starts a new unit.
  void endUnit();
  // Undoes the unit's changes and ends it; `waitForLog`: wait for a log another holds.
  void backOut(bool waitForLog);
  // Starts a new unit without letting go of the old one's locks (they are kept elsewhere,
  // or kept until the server stops).
  void abandonUnit();

  FileManager::Impl& manager;
  UnitId unit;
  std::optional<std::chrono::steady_clock::time_point> waitLimit;  // see limitWaits
  std::uint64_t sequence = 0;
  std::map<std::string, Held, std::less<>> held;  // by file name: the record read for update
  std::set<LockName> locks;
  std::set<LockName> changed;
  std::vector<Browse> browses;  // a task has few

  // The open browse of a file and REQID; nullptr when there is none. Inline: every
  // READNEXT looks its browse up.
  Browse* browse(std::string_view fileName, int reqid);
};

// ---- shared steps of the commands ------------------------------------------------------

// The key a command asks for: the full key, or with GENERIC the first keyLength bytes.
struct SearchKey {
  std::string bytes;
  bool generic = false;
};

struct KeyRequest {
  cics::ConstBytes ridfld;
  int keyLength = 0;
  bool generic = false;
  bool rrn = false;
  bool rba = false;
};

// NORMAL and the key, or INVREQ when the options do not fit the file's organisation or the
// RIDFLD is shorter than the key it must hold.
cics::Resp searchKey(const OpenFile& file, const KeyRequest& request, SearchKey& out);

// The file a command names and the key it asks for, or the response that refuses them.
cics::Resp openWithKey(FileManager::Impl& manager, std::string_view fileName, const KeyRequest& request,
                       OpenFile& file, SearchKey& key);

// Moves a record into INTO (no more than LENGTH and the area allow) and its key into
// RIDFLD; sets LENGTH to the record's length. LENGERR when the record did not fit. Inline:
// a browse delivers every record through it.
inline cics::Resp deliver(RecordView record, cics::Bytes into, int* length, cics::Bytes ridfld) {
  std::size_t room = into.size();
  if (length) room = std::min(room, static_cast<std::size_t>(std::max(*length, 0)));
  const std::size_t moved = std::min(room, record.data.size());
  // RIDFLD may lie inside INTO: the key goes last so that RIDFLD holds the key found. The
  // record is the reader's, never in the program's areas, so the key copies as a key.
  if (moved) std::memmove(into.data(), record.data.data(), moved);
  const std::size_t keyBytes = std::min(ridfld.size(), record.key.size());
  bytes::copyKey(ridfld.data(), record.key.data(), keyBytes);
  if (length) *length = static_cast<int>(std::min<std::size_t>(record.data.size(), INT_MAX));
  return record.data.size() > room ? cics::Resp::LengErr : cics::Resp::Normal;
}

// The record found for a search key: exact, first with the prefix, or first at or after.
std::optional<RecordView> findRecord(DataSet::Reader& reader, const SearchKey& key, cics::KeyMatch match);

// INVREQ when the file's data set may only be read, for the commands that change it.
inline cics::Resp changeAllowed(const OpenFile& file) {
  return file.dataSet->readOnly() ? cics::Resp::InvReq : cics::Resp::Normal;
}

// A file name as commands give it, without the blanks or NULs that pad it.
inline std::string_view trimmedFileName(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  return name;
}

inline Browse* TaskFiles::State::browse(std::string_view fileName, int reqid) {
  const std::string_view name = trimmedFileName(fileName);
  for (Browse& b : browses)
    if (b.reqid == reqid && bytes::sameKey(b.fileName, name)) return &b;
  return nullptr;
}

// Runs a command, turning a failure of the database beneath it into IOERR. Always inline:
// each command's lambda makes its own, called from that command alone, and a READNEXT
// would pay a call for nothing.
template <typename F>
[[gnu::always_inline]] inline cics::Resp guardedCommand(FileManager::Impl& manager, F&& command) {
  try {
    return command();
  } catch (const DataSetError& e) {
    manager.log(std::string("IOERR: ") + e.what());
    return cics::Resp::IoErr;
  } catch (const sqlite::SqliteError& e) {  // the undo log
    const std::string_view cause = sqlite::causeOf(e.code());
    manager.log("IOERR: undo log: " + (cause.empty() ? std::string() : std::string(cause) + ": ") + e.what());
    return cics::Resp::IoErr;
  }
}

}  // namespace files
