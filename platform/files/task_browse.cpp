#include <algorithm>
#include <cstring>

#include "reader_walk.h"
#include "task_state.h"

namespace files {

using cics::Resp;
using Direction = Browse::Direction;

namespace {

bool allHighValues(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c == '\xFF'; });
}

// Positions the browse at the record the start key finds. A key-sequenced start beyond
// the last key is NOTFND, except a full key of X'FF's, which places the browse past the
// end so that READPREV reads from the last record. A relative-record start beyond the
// last record answers ENDFILE.
Resp position(Browse& b, const SearchKey& key, cics::KeyMatch match) {
  if (const auto found = findRecord(*b.reader, key, match)) {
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

// The next record of the browse in direction d, or nullopt at the end: the walk's next
// step while it is current, else the first record of a new walk from where the browse
// stands. Inline, with d known: every READNEXT steps.
template <Direction d>
inline std::optional<RecordView> step(Browse& b) {
  DataSet::Reader& reader = *b.reader;
  const bool inclusive = b.last != d;
  if (inclusive || b.walking != d || !reader.walkIsCurrent()) [[unlikely]] {
    if (d == Direction::Next && !b.position) return std::nullopt;  // past the last record
    const DataSet::Seek seek = d == Direction::Next
                                   ? (inclusive ? DataSet::Seek::AtOrAfter : DataSet::Seek::After)
                                   : (inclusive ? DataSet::Seek::AtOrBefore : DataSet::Seek::Before);
    reader.walk(b.position ? std::optional<std::string_view>(*b.position) : std::nullopt, seek);
    b.walking = d;
  }
  return ReaderWalk::step(reader);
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
    if (s.browse(o.file, o.reqid)) return Resp::InvReq;  // that browse is open already
    Browse b(trimmedFileName(o.file), o.reqid, std::move(f));
    // Only a start that answers NORMAL leaves a browse open: after any other answer the
    // task may start the same browse again at once.
    const Resp r = position(b, key, o.match);
    if (r == Resp::Normal) s.browses.push_back(std::move(b));
    return r;
  });
}

Resp TaskFiles::resetbr(const cics::ResetbrOptions& o) {
  State& s = *state_;
  return guardedCommand(s.manager, [&] {
    Browse* b = s.browse(o.file, o.reqid);
    if (!b) return s.manager.installed(o.file) ? Resp::InvReq : Resp::DsIdErr;
    SearchKey key;
    if (Resp r = searchKey(b->file, {o.ridfld, o.keyLength, o.generic, o.rrn, false}, key); r != Resp::Normal)
      return r;
    return position(*b, key, o.match);
  });
}

Resp TaskFiles::endbr(std::string_view file, int reqid) {
  State& s = *state_;
  if (Browse* b = s.browse(file, reqid)) {
    s.browses.erase(s.browses.begin() + (b - s.browses.data()));
    return Resp::Normal;
  }
  return s.manager.installed(file) ? Resp::InvReq : Resp::DsIdErr;
}

namespace {

// READNEXT and READPREV. Inline in each, with the direction known: a browse runs it for
// every record.
template <Direction d>
inline Resp browseRead(TaskFiles::State& s, const cics::ReadnextOptions& o) {
  return guardedCommand(s.manager, [&] {
    Browse* open = s.browse(o.file, o.reqid);
    if (!open) [[unlikely]]
      return s.manager.installed(o.file) ? Resp::InvReq : Resp::DsIdErr;
    Browse& b = *open;

    // The bytes of RIDFLD that say where the browse is: a READNEXT may name fewer than the
    // full key to skip ahead to a generic key.
    const std::size_t full = b.keyLength;
    std::size_t n = full;
    if (b.keyed) {
      if (o.rrn || o.keyLength < 0 || static_cast<std::size_t>(o.keyLength) > full) return Resp::InvReq;
      if (o.keyLength > 0) n = static_cast<std::size_t>(o.keyLength);
      if (d == Direction::Prev && n != full) return Resp::InvReq;
    } else if (!o.rrn || o.keyLength != 0) {
      return Resp::InvReq;
    }
    if (o.ridfld.size() < n) return Resp::InvReq;

    // A program that changed RIDFLD since the last record moves the browse there.
    const std::string_view ridfld(o.ridfld.data(), n);
    if (b.last != Direction::None &&
        !(n <= b.position->size() && bytes::sameKey(ridfld.data(), b.position->data(), n))) [[unlikely]]
      b.positionAt(ridfld);

    const auto record = step<d>(b);
    if (!record) return Resp::EndFile;
    if (b.position && b.position->size() == record->key.size()) [[likely]]
      bytes::copyKey(b.position->data(), record->key.data(), record->key.size());  // a key as long as the last
    else
      b.position.emplace(record->key);
    b.last = d;
    return deliver(*record, o.into, o.length, o.ridfld);
  });
}

}  // namespace

Resp TaskFiles::readnext(const cics::ReadnextOptions& o) { return browseRead<Direction::Next>(*state_, o); }
Resp TaskFiles::readprev(const cics::ReadnextOptions& o) { return browseRead<Direction::Prev>(*state_, o); }

}  // namespace files
