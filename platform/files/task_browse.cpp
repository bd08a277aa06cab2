#include <algorithm>

#include "task_state.h"

namespace files {

using cics::Resp;
using Direction = Browse::Direction;

namespace {

// Read-ahead of a browse: small at first, since many browses read a record or two, then
// growing while the program keeps reading the same way.
constexpr std::size_t kFirstBatch = 8;
constexpr std::size_t kLargestBatch = 512;
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;

bool allHighValues(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c == '\xFF'; });
}

// Positions the browse at the record the start key finds. A key-sequenced start beyond
// the last key is NOTFND, except a full key of X'FF's, which places the browse past the
// end so that READPREV reads from the last record. A relative-record start beyond the
// last record answers ENDFILE.
Resp position(Browse& b, const SearchKey& key, cics::KeyMatch match) {
  const auto found = findRecord(*b.file.dataSet, key, match);
  if (found) {
    b.positionAt(found->key);
    return Resp::Normal;
  }
  if (match == cics::KeyMatch::Gteq) {
    if (!b.file.keyed()) {
      b.positionAt(std::nullopt);
      return Resp::EndFile;
    }
    if (!key.generic && allHighValues(key.bytes)) {
      b.positionAt(std::nullopt);
      return Resp::Normal;
    }
  }
  return Resp::NotFnd;
}

// The next record of the browse in direction d, or nullptr at the end.
const Record* step(Browse& b, Direction d) {
  DataSet& ds = *b.file.dataSet;
  const bool inclusive = b.last != d;
  const std::uint64_t generation = ds.generation();
  if (!inclusive && b.aheadDirection == d && b.aheadGeneration == generation && b.aheadNext < b.aheadCount)
    return &b.ahead[b.aheadNext++];

  if (d == Direction::Next && !b.position) return nullptr;  // past the last record
  const DataSet::Seek seek = d == Direction::Next ? (inclusive ? DataSet::Seek::AtOrAfter : DataSet::Seek::After)
                                                  : (inclusive ? DataSet::Seek::AtOrBefore : DataSet::Seek::Before);
  b.batch = (b.aheadDirection != d || b.batch == 0) ? kFirstBatch : std::min(b.batch * 2, kLargestBatch);
  b.aheadCount = ds.fetch(b.position, seek, b.batch, kBatchBytes, b.ahead);
  b.aheadNext = 0;
  b.aheadDirection = d;
  b.aheadGeneration = generation;
  return b.aheadCount ? &b.ahead[b.aheadNext++] : nullptr;
}

}  // namespace

Resp TaskFiles::startbr(const cics::StartbrOptions& o) {
  State& s = *state_;
  return guardedCommand(s.manager, [&] {
    OpenFile f;
    SearchKey key;
    if (Resp r = openWithKey(s.manager, o.file, {o.ridfld, o.keyLength, o.generic, o.rrn, false}, f, key);
        r != Resp::Normal)
      return r;
    std::pair<std::string, int> id{std::string(trimmedFileName(o.file)), o.reqid};
    if (s.browses.contains(id)) return Resp::InvReq;  // that browse is open already
    Browse b;
    b.file = f;
    // Only a start that answers NORMAL leaves a browse open: after any other answer the
    // task may start the same browse again at once.
    const Resp r = position(b, key, o.match);
    if (r == Resp::Normal) s.browses.emplace(std::move(id), std::move(b));
    return r;
  });
}

Resp TaskFiles::resetbr(const cics::ResetbrOptions& o) {
  State& s = *state_;
  return guardedCommand(s.manager, [&] {
    const auto found = s.browses.find(std::pair{std::string(trimmedFileName(o.file)), o.reqid});
    if (found == s.browses.end()) return s.manager.installed(o.file) ? Resp::InvReq : Resp::DsIdErr;
    SearchKey key;
    if (Resp r = searchKey(found->second.file, {o.ridfld, o.keyLength, o.generic, o.rrn, false}, key);
        r != Resp::Normal)
      return r;
    return position(found->second, key, o.match);
  });
}

Resp TaskFiles::endbr(std::string_view file, int reqid) {
  State& s = *state_;
  if (s.browses.erase(std::pair{std::string(trimmedFileName(file)), reqid})) return Resp::Normal;
  return s.manager.installed(file) ? Resp::InvReq : Resp::DsIdErr;
}

namespace {

// READNEXT and READPREV.
Resp browseRead(TaskFiles::State& s, const cics::ReadnextOptions& o, Direction d) {
  return guardedCommand(s.manager, [&] {
    const auto found = s.browses.find(std::pair{std::string(trimmedFileName(o.file)), o.reqid});
    if (found == s.browses.end()) return s.manager.installed(o.file) ? Resp::InvReq : Resp::DsIdErr;
    Browse& b = found->second;

    // The bytes of RIDFLD that say where the browse is: a READNEXT may name fewer than the
    // full key to skip ahead to a generic key.
    const std::size_t full = b.file.keyLength();
    std::size_t n = full;
    if (b.file.keyed()) {
      if (o.rrn || o.keyLength < 0 || static_cast<std::size_t>(o.keyLength) > full) return Resp::InvReq;
      if (o.keyLength > 0) n = static_cast<std::size_t>(o.keyLength);
      if (d == Direction::Prev && n != full) return Resp::InvReq;
    } else if (!o.rrn || o.keyLength != 0) {
      return Resp::InvReq;
    }
    if (o.ridfld.size() < n) return Resp::InvReq;

    // A program that changed RIDFLD since the last record moves the browse there.
    if (b.lastKey && std::string_view(o.ridfld.data(), n) != std::string_view(*b.lastKey).substr(0, n))
      b.positionAt(std::string(o.ridfld.data(), n));

    const Record* record = step(b, d);
    if (!record) return Resp::EndFile;
    b.position = record->key;
    b.last = d;
    b.lastKey = record->key;
    return deliver(*record, o.into, o.length, o.ridfld);
  });
}

}  // namespace

Resp TaskFiles::readnext(const cics::ReadnextOptions& o) { return browseRead(*state_, o, Direction::Next); }
Resp TaskFiles::readprev(const cics::ReadnextOptions& o) { return browseRead(*state_, o, Direction::Prev); }

}  // namespace files
