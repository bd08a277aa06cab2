#include <algorithm>
#include <climits>
#include <cstring>

#include "task_state.h"

namespace files {

using cics::Resp;

// ---- shared steps ----------------------------------------------------------------------

Resp searchKey(const OpenFile& file, const KeyRequest& r, SearchKey& out) {
  if (r.rba) return Resp::InvReq;  // no data set here is addressed by byte
  std::size_t n = file.keyLength();
  out.generic = false;
  if (!file.keyed()) {
    if (!r.rrn || r.generic || r.keyLength != 0) return Resp::InvReq;
  } else {
    if (r.rrn) return Resp::InvReq;
    if (r.generic) {
      if (r.keyLength < 1 || static_cast<std::size_t>(r.keyLength) > n) return Resp::InvReq;
      out.generic = static_cast<std::size_t>(r.keyLength) < n;
      n = static_cast<std::size_t>(r.keyLength);
    } else if (r.keyLength != 0 && static_cast<std::size_t>(r.keyLength) != n) {
      return Resp::InvReq;
    }
  }
  if (r.ridfld.size() < n) return Resp::InvReq;
  out.bytes.assign(r.ridfld.data(), n);
  return Resp::Normal;
}

Resp openWithKey(FileManager::Impl& manager, std::string_view fileName, const KeyRequest& request, OpenFile& file,
                 SearchKey& key) {
  const Resp r = manager.open(fileName, file);
  return r == Resp::Normal ? searchKey(file, request, key) : r;
}

std::optional<RecordView> findRecord(DataSet::Reader& reader, const SearchKey& key, cics::KeyMatch match) {
  if (match == cics::KeyMatch::Equal && !key.generic) return reader.get(key.bytes);
  const auto found = reader.find(key.bytes, DataSet::Seek::AtOrAfter);
  if (found && match == cics::KeyMatch::Equal && !found->key.starts_with(key.bytes)) return std::nullopt;
  return found;
}

namespace {

// The record a WRITE or REWRITE carries, or LENGERR / INVREQ when LENGTH does not fit the
// FROM area or the definition, or the key inside the record is not the record's key.
Resp recordData(const OpenFile& file, cics::ConstBytes from, int length, std::string_view key,
                std::string_view& data) {
  const FileDefinition& d = file.definition();
  if (length < 1 || static_cast<std::size_t>(length) > from.size() || length > d.maxRecordLength)
    return Resp::LengErr;
  data = std::string_view(from.data(), static_cast<std::size_t>(length));
  if (file.keyed()) {
    const std::size_t keyStart = static_cast<std::size_t>(d.keyPosition - 1);
    if (data.size() < keyStart + key.size()) return Resp::LengErr;
    if (data.substr(keyStart, key.size()) != key) return Resp::InvReq;
  }
  return Resp::Normal;
}

}  // namespace

// ---- the unit of work ------------------------------------------------------------------

void TaskFiles::State::lock(DataSet* ds, const std::string& key) {
  LockName name{ds, key};
  if (locks.contains(name)) return;
  manager.forgetBackedOut();
  manager.locks.acquire(unit, name, waitLimit);
  locks.insert(std::move(name));
}

void TaskFiles::State::releaseIfIdle(DataSet* ds, const std::string& key) {
  LockName name{ds, key};
  if (changed.contains(name)) return;
  for (const auto& [file, h] : held)
    if (h.dataSet == ds && h.key == key) return;
  if (locks.erase(name)) manager.locks.release(unit, name);
}

void TaskFiles::State::dropHeld(std::string_view fileName) {
  const auto found = held.find(fileName);
  if (found == held.end()) return;
  const Held h = found->second;
  held.erase(found);
  releaseIfIdle(h.dataSet, h.key);
}

void TaskFiles::State::logBeforeImage(DataSet* ds, const std::string& key, const std::optional<std::string>& before) {
  LockName name{ds, key};
  if (changed.contains(name)) return;  // the first image is the one to go back to
  manager.undo.record(unit, ++sequence, ds->path().string(), key, before);
  changed.insert(std::move(name));
}

void TaskFiles::State::endUnit() {
  manager.locks.releaseAll(unit, locks);
  locks.clear();
  abandonUnit();
}

TaskFiles::TaskFiles(FileManager& manager) : state_(std::make_unique<State>(*manager.impl_)) {}

TaskFiles::~TaskFiles() {
  if (!state_->changed.empty() || !state_->locks.empty()) backout();
}

void TaskFiles::commit() {
  State& s = *state_;
  if (!s.changed.empty()) {
    try {
      s.manager.undo.forget(s.unit);
    } catch (const std::exception& e) {
      // Not durable: were the unit let go now, its images would still be undone at the next
      // start, over whatever other units made of its records since. It is backed out at
      // once instead, and its task told so.
      s.manager.log("commit of unit of work " + std::to_string(s.unit) + " not recorded: " + e.what() +
                    "; its changes are backed out");
      s.backOut(false);
      throw cics::TaskAbend{kCommitFailedAbendCode, "COMMIT NOT RECORDED, CHANGES BACKED OUT"};
    }
  }
  s.endUnit();
}

void TaskFiles::backout() { state_->backOut(true); }

void TaskFiles::limitWaits(std::optional<std::chrono::steady_clock::time_point> until) { state_->waitLimit = until; }

void TaskFiles::State::backOut(bool waitForLog) {
  browses.clear();
  if (!changed.empty()) {
    try {
      manager.restore(unit);
    } catch (const std::exception& e) {
      // The records stay locked, so that nothing is built on them before the next start
      // backs the unit out from its log.
      manager.log(e.what());
      locks.clear();
      abandonUnit();
      return;
    }
    if (!manager.forget(unit, waitForLog)) {
      // The data sets are as before the unit, but its images are still in the log: its
      // records stay locked until the log lets them go.
      manager.forgetLater(unit, std::move(locks));
      locks.clear();
      abandonUnit();
      return;
    }
  }
  endUnit();
}

void TaskFiles::State::abandonUnit() {
  changed.clear();
  held.clear();
  sequence = 0;
  unit = manager.newUnit();
}

// ---- commands --------------------------------------------------------------------------

Resp TaskFiles::inquireFile(std::string_view file) {
  return state_->manager.installed(file) ? Resp::Normal : Resp::DsIdErr;
}

Resp TaskFiles::read(const cics::ReadOptions& o) {
  State& s = *state_;
  return guardedCommand(s.manager, [&] {
    OpenFile f;
    SearchKey key;
    if (Resp r = openWithKey(s.manager, o.file, {o.ridfld, o.keyLength, o.generic, o.rrn, o.rba}, f, key);
        r != Resp::Normal)
      return r;
    DataSet& ds = *f.dataSet;
    if (!o.update) {
      DataSet::Reader reader(ds);
      const auto found = findRecord(reader, key, o.match);
      return found ? deliver(*found, o.into, o.length, o.ridfld) : Resp::NotFnd;
    }
    if (Resp r = changeAllowed(f); r != Resp::Normal) return r;
    // The lock comes first, then the record as it is under the lock: it may have gone
    // while this unit waited, and a search for a key range then looks again.
    std::string recordKey;
    Resp r = Resp::Normal;
    for (;;) {
      {
        DataSet::Reader reader(ds);  // not held through the wait for the lock
        const auto found = findRecord(reader, key, o.match);
        if (!found) return Resp::NotFnd;
        recordKey = found->key;
      }
      s.lock(&ds, recordKey);
      DataSet::Reader reader(ds);
      if (const auto now = reader.get(recordKey)) {
        r = deliver(*now, o.into, o.length, o.ridfld);
        break;
      }
      s.releaseIfIdle(&ds, recordKey);
      if (o.match == cics::KeyMatch::Equal && !key.generic) return Resp::NotFnd;
    }
    const std::string name(trimmedFileName(o.file));
    if (r != Resp::Normal) {
      s.releaseIfIdle(&ds, recordKey);
      return r;
    }
    const auto previous = s.held.find(name);
    const std::optional<State::Held> old =
        previous == s.held.end() ? std::nullopt : std::optional<State::Held>(previous->second);
    s.held[name] = State::Held{&ds, recordKey};
    if (old && !(old->dataSet == &ds && old->key == recordKey)) s.releaseIfIdle(old->dataSet, old->key);
    return r;
  });
}

Resp TaskFiles::write(const cics::WriteOptions& o) {
  State& s = *state_;
  return guardedCommand(s.manager, [&] {
    OpenFile f;
    SearchKey key;
    std::string_view data;
    if (Resp r = openWithKey(s.manager, o.file, {o.ridfld, o.keyLength, false, o.rrn, false}, f, key);
        r != Resp::Normal)
      return r;
    if (!f.keyed() && rrnOf(key.bytes) == 0) return Resp::InvReq;  // records are numbered from 1
    if (Resp r = changeAllowed(f); r != Resp::Normal) return r;
    if (Resp r = recordData(f, o.from, o.length, key.bytes, data); r != Resp::Normal) return r;
    DataSet& ds = *f.dataSet;
    s.lock(&ds, key.bytes);
    if (ds.get(key.bytes)) {
      s.releaseIfIdle(&ds, key.bytes);
      return Resp::DupRec;
    }
    s.logBeforeImage(&ds, key.bytes, std::nullopt);
    return ds.insert(key.bytes, data) ? Resp::Normal : Resp::DupRec;
  });
}

Resp TaskFiles::rewrite(const cics::RewriteOptions& o) {
  State& s = *state_;
  return guardedCommand(s.manager, [&] {
    OpenFile f;
    std::string_view data;
    if (Resp r = s.manager.open(o.file, f); r != Resp::Normal) return r;
    if (Resp r = changeAllowed(f); r != Resp::Normal) return r;
    const auto held = s.held.find(trimmedFileName(o.file));
    if (held == s.held.end()) return Resp::InvReq;  // no READ UPDATE before it
    const State::Held h = held->second;
    if (Resp r = recordData(f, o.from, o.length, f.keyed() ? std::string_view(h.key) : std::string_view{}, data);
        r != Resp::Normal)
      return r;  // a changed key is refused; the record stays held
    const auto before = h.dataSet->get(h.key);
    if (!before) {
      s.dropHeld(trimmedFileName(o.file));
      return Resp::NotFnd;
    }
    s.logBeforeImage(h.dataSet, h.key, before);
    h.dataSet->put(h.key, data);
    s.held.erase(held);
    return Resp::Normal;
  });
}

Resp TaskFiles::erase(const cics::DeleteOptions& o) {
  State& s = *state_;
  return guardedCommand(s.manager, [&] {
    OpenFile f;
    if (Resp r = s.manager.open(o.file, f); r != Resp::Normal) return r;
    if (Resp r = changeAllowed(f); r != Resp::Normal) return r;
    DataSet& ds = *f.dataSet;
    // Deletes one record whose lock the unit holds; false when it is not there.
    auto deleteLocked = [&](const std::string& key) {
      const auto before = ds.get(key);
      if (!before) {
        s.releaseIfIdle(&ds, key);
        return false;
      }
      s.logBeforeImage(&ds, key, before);
      ds.erase(key);
      std::erase_if(s.held, [&](const auto& h) { return h.second.dataSet == &ds && h.second.key == key; });
      return true;
    };

    int deleted = 0;
    if (o.ridfld.empty() && !o.generic) {
      const auto held = s.held.find(trimmedFileName(o.file));
      if (held == s.held.end()) return Resp::InvReq;  // no record read for update
      deleted = deleteLocked(held->second.key) ? 1 : 0;
    } else {
      SearchKey key;
      if (Resp r = searchKey(f, {o.ridfld, o.keyLength, o.generic, o.rrn, false}, key); r != Resp::Normal) return r;
      const std::vector<std::string> keys = key.generic ? ds.keysWithPrefix(key.bytes) : std::vector{key.bytes};
      for (const std::string& k : keys) {
        s.lock(&ds, k);
        if (deleteLocked(k)) ++deleted;
      }
    }
    if (o.numrec) *o.numrec = deleted;
    return deleted ? Resp::Normal : Resp::NotFnd;
  });
}

Resp TaskFiles::unlock(std::string_view file) {
  State& s = *state_;
  if (!s.manager.installed(file)) return Resp::DsIdErr;
  s.dropHeld(trimmedFileName(file));
  return Resp::Normal;
}

}  // namespace files
