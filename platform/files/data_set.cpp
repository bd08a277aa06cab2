/*
 * Keeps records in one SQLite table, with changes going through a single locked writing connection
 * and reads through a pool of reading ones. A Reader leases a connection, runs lookups or a walk
 * on its cached statements, and gives it back when destroyed; the reads that return copies make a
 * Reader for the length of the call. Changes raise a counter in the pool, and a walk compares it
 * with the value taken at its start to learn that it reads the past. SQLite errors leave here as
 * DataSetError with the path in front.
 */
#include "files/data_set.h"

#include <array>
#include <atomic>

#include "reader_walk.h"
#include "sqlite.h"

namespace files {
namespace {

// WITHOUT ROWID stores the data in the key's own tree, so an ordered select reads key and data
// together without a second lookup.
constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS records(key BLOB PRIMARY KEY, data BLOB NOT NULL) STRICT, WITHOUT ROWID";

// The records in the order of a seek: from ?1 (AtOrAfter, After, AtOrBefore, Before), then
// from the first and from the last record.
constexpr std::array<std::string_view, 6> kOrderedSql = {
    "SELECT key, data FROM records WHERE key >= ?1 ORDER BY key",
    "SELECT key, data FROM records WHERE key > ?1 ORDER BY key",
    "SELECT key, data FROM records WHERE key <= ?1 ORDER BY key DESC",
    "SELECT key, data FROM records WHERE key < ?1 ORDER BY key DESC",
    "SELECT key, data FROM records ORDER BY key",
    "SELECT key, data FROM records ORDER BY key DESC",
};
constexpr std::string_view kGetSql = "SELECT key, data FROM records WHERE key = ?1";

bool forward(DataSet::Seek seek) { return seek == DataSet::Seek::AtOrAfter || seek == DataSet::Seek::After; }

// A keyed seek is used directly as an index, so the order of the Seek values must match the first
// four statements. Without a key only the direction counts: After gives slot 4, Before gives slot
// 5.
std::size_t orderedSlot(bool keyed, DataSet::Seek seek) {
  return keyed ? static_cast<std::size_t>(seek) : forward(seek) ? 4 : 5;
}

// The text reads "path: cause: message", or "path: message" when the code has no known cause. The
// path must stay in front: failureOf in the file manager strips it as a prefix.
[[noreturn]] void fail(const std::filesystem::path& path, const sqlite::SqliteError& e) {
  const std::string_view cause = sqlite::causeOf(e.code());
  throw DataSetError(path.string() + ": " + (cause.empty() ? std::string() : std::string(cause) + ": ") + e.what());
}

// Other exceptions, such as a filesystem error while create makes the directory, pass through
// unchanged.
template <typename F>
auto guarded(const std::filesystem::path& path, F&& f) {
  try {
    return f();
  } catch (const sqlite::SqliteError& e) {
    fail(path, e);
  }
}

}  // namespace

// Most significant byte first makes byte order equal numeric order: 255 is 00 00 00 FF and 256 is
// 00 00 01 00, which sorts after it.
std::string rrnKey(std::uint32_t rrn) {
  return {static_cast<char>(rrn >> 24), static_cast<char>(rrn >> 16), static_cast<char>(rrn >> 8),
          static_cast<char>(rrn)};
}

std::uint32_t rrnOf(std::string_view key) {
  std::uint32_t rrn = 0;
  // The cast keeps a byte such as FF from being sign-extended over the higher bits. Bytes after
  // the fourth are ignored, and an empty key gives 0.
  for (std::size_t i = 0; i < 4 && i < key.size(); ++i) rrn = (rrn << 8) | static_cast<unsigned char>(key[i]);
  return rrn;
}

// A reading connection; its statements are prepared when first used.
struct DataSet::Connection {
  explicit Connection(const std::filesystem::path& path) : db(path, sqlite::Database::Mode::ReadOnly) {
    db.exec(kReaderCache);
    db.exec(kReaderMap);
  }
  // The statement comes back as its last user left it, so it has to be reset before a new key is
  // bound; endReads does that for a Reader.
  sqlite::Statement& statement(sqlite::Statement& s, std::string_view sql) {
    if (!s.prepared()) s = db.prepare(sql);
    return s;
  }
  sqlite::Statement& get() { return statement(get_, kGetSql); }
  sqlite::Statement& find(std::size_t slot) { return statement(find_[slot], kOrderedSql[slot]); }
  sqlite::Statement& walk(std::size_t slot) { return statement(walk_[slot], kOrderedSql[slot]); }
  sqlite::Statement& count() { return statement(count_, "SELECT count(*) FROM records"); }

  // Declared before the statements, hence destroyed after them: they are finalized while the
  // database is still open.
  sqlite::Database db;
  sqlite::Statement get_, count_;
  std::array<sqlite::Statement, 6> find_, walk_;
};

// The idle reading connections and the count of changes, which Readers share with the
// data set.
struct DataSet::Pool {
  explicit Pool(std::filesystem::path p) : path(std::move(p)) {}

  // Does not wait for a connection: when none is idle a new one is opened, outside the mutex, so
  // that a slow open holds up no other reader.
  std::unique_ptr<Connection> lease() {
    {
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        auto c = std::move(idle.back());
        idle.pop_back();
        return c;
      }
    }
    return guarded(path, [&] { return std::make_unique<Connection>(path); });
  }

  // With 64 connections already idle, the next one is not stored and closes as the parameter is
  // destroyed.
  void giveBack(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex);
    if (idle.size() < DataSet::kIdleReaders) idle.push_back(std::move(connection));
  }

  const std::filesystem::path path;
  std::mutex mutex;
  std::vector<std::unique_ptr<Connection>> idle;
  // Kept here and not in the DataSet because a Reader refers to it and may outlive the DataSet;
  // its share of the pool keeps the counter alive.
  std::atomic<std::uint64_t> generation{0};
};

// The writing connection.
struct DataSet::Writer {
  explicit Writer(const std::filesystem::path& path) : db(path, sqlite::Database::Mode::ReadWrite) {}
  // Separate from the constructor so that the DataSet can first see whether the database is
  // read-only and set its durability.
  void prepare() {
    insert = db.prepare("INSERT INTO records(key, data) VALUES(?1, ?2) ON CONFLICT(key) DO NOTHING");
    put = db.prepare("INSERT OR REPLACE INTO records(key, data) VALUES(?1, ?2)");
    erase = db.prepare("DELETE FROM records WHERE key = ?1");
  }
  sqlite::Database db;
  sqlite::Statement insert, put, erase;
};

// ---- readers ---------------------------------------------------------------------------

DataSet::Reader::Reader(DataSet& dataSet)
    : pool_(dataSet.pool_), changes_(pool_->generation), connection_(pool_->lease()) {}

// The reads end before the connection goes back, so that the next Reader to lease it does not
// inherit an open one.
DataSet::Reader::~Reader() {
  endReads();
  pool_->giveBack(std::move(connection_));
}

// The statements of a connection share its read: one left open would hold every later
// call of the Reader to the past.
void DataSet::Reader::endReads() {
  if (found_) found_->reset();
  if (walk_) walk_->reset();
  found_ = walk_ = nullptr;
  walkEnded_ = false;
}

// The statement is left standing on its row because the views point into it; the next endReads
// lets go of both.
std::optional<RecordView> DataSet::Reader::row(bool stepped) {
  if (!stepped) return std::nullopt;
  return RecordView{found_->blob(0), found_->blob(1)};
}

std::optional<RecordView> DataSet::Reader::get(std::string_view key) {
  endReads();
  return guarded(pool_->path, [&] {
    found_ = &connection_->get();
    return row(found_->bind(1, key).step());
  });
}

std::optional<RecordView> DataSet::Reader::find(const std::optional<std::string_view>& key, Seek seek) {
  endReads();
  return guarded(pool_->path, [&] {
    found_ = &connection_->find(orderedSlot(key.has_value(), seek));
    if (key) found_->bind(1, *key);
    return row(found_->step());
  });
}

// No row is read here, only by step. A change that lands in between may be seen by the walk and
// still make it count as outdated, which at worst costs a restart.
void DataSet::Reader::walk(const std::optional<std::string_view>& key, Seek seek) {
  endReads();
  guarded(pool_->path, [&] {
    // Taken before the statement reads, so that a change it does not see counts as one.
    walkGeneration_ = pool_->generation.load(std::memory_order_acquire);
    walk_ = &connection_->walk(orderedSlot(key.has_value(), seek));
    if (key) walk_->bind(1, *key);
    return 0;
  });
}

std::optional<RecordView> DataSet::Reader::step() { return ReaderWalk::step(*this); }

// walk_ stays set after the reset; walkEnded_ is what makes walkIsCurrent answer false from here
// on.
void DataSet::Reader::endWalk() {
  walk_->reset();
  walkEnded_ = true;
}

void DataSet::Reader::failWalk(const sqlite::SqliteError& e) {
  endReads();
  fail(pool_->path, e);
}

// ---- the data set ----------------------------------------------------------------------

void DataSet::create(const std::filesystem::path& path, bool sync) {
  guarded(path, [&] {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    sqlite::Database db(path, true);
    sqlite::makeDurable(db, sync);
    db.exec(kCreateTable);
    return 0;
  });
}

DataSet::DataSet(const std::filesystem::path& path, bool sync) : path_(path), pool_(std::make_shared<Pool>(path)) {
  guarded(path, [&] {
    auto writer = std::make_unique<Writer>(path);
    readOnly_ = writer->db.readOnly();
    if (readOnly_) {
      // Its journal stays as it is; a reader shows whether it is a data set at all.
      writer.reset();
      auto probe = pool_->lease();
      // Preparing the select is the test: it fails when there is no records table, and no record
      // has to be read.
      probe->get();
      pool_->giveBack(std::move(probe));
    } else {
      sqlite::makeDurable(writer->db, sync);
      writer->prepare();  // fails when there is no records table
      writer_ = std::move(writer);
    }
    return 0;
  });
}

DataSet::~DataSet() = default;

std::uint64_t DataSet::generation() const { return pool_->generation.load(std::memory_order_acquire); }

void DataSet::changed() { pool_->generation.fetch_add(1, std::memory_order_acq_rel); }

// Changes pass through here one at a time. The read-only case is thrown as a SqliteError inside
// guarded, so it reaches the caller as a DataSetError like a failure of the database itself.
template <typename F>
auto DataSet::write(F&& change) {
  std::lock_guard lock(writeMutex_);
  return guarded(path_, [&] {
    if (!writer_) throw sqlite::SqliteError("the data set may only be read", SQLITE_READONLY);
    return change(*writer_);
  });
}

// The data is copied while the Reader lives, since its views end with it.
std::optional<std::string> DataSet::get(std::string_view key) {
  Reader reader(*this);
  const auto found = reader.get(key);
  return found ? std::optional<std::string>(found->data) : std::nullopt;
}

std::optional<Record> DataSet::find(const std::optional<std::string>& key, Seek seek) {
  Reader reader(*this);
  const auto found = reader.find(key ? std::optional<std::string_view>(*key) : std::nullopt, seek);
  if (!found) return std::nullopt;
  return Record{std::string(found->key), std::string(found->data)};
}

std::size_t DataSet::fetch(const std::optional<std::string>& key, Seek seek, std::size_t maxRecords,
                           std::size_t maxBytes, std::vector<Record>& out) {
  Reader reader(*this);
  reader.walk(key ? std::optional<std::string_view>(*key) : std::nullopt, seek);
  std::size_t n = 0, bytes = 0;
  // The limits are tested before each step, so the last record may go past maxBytes: with a limit
  // of 100 and records of 60 bytes, two are returned. A count below maxRecords therefore does not
  // prove the end; with limits above zero, a count of 0 does.
  while (n < maxRecords && bytes < maxBytes) {
    const auto r = reader.step();
    if (!r) break;
    // out grows but does not shrink; elements from n on keep their old contents, so callers must
    // go by the returned count.
    if (n == out.size()) out.emplace_back();
    out[n].key.assign(r->key);
    out[n].data.assign(r->data);
    bytes += r->data.size();
    ++n;
  }
  return n;
}

std::vector<std::string> DataSet::keysWithPrefix(std::string_view prefix) {
  Reader reader(*this);
  // Keys with a common prefix lie together in byte order, so the walk can stop at the first
  // mismatch: for AB it takes AB, AB1 and ABZ and stops at AC.
  reader.walk(prefix, Seek::AtOrAfter);
  std::vector<std::string> keys;
  while (const auto r = reader.step()) {
    if (!r->key.starts_with(prefix)) break;
    keys.emplace_back(r->key);
  }
  return keys;
}

// If the query fails, the exception skips giveBack and the connection is closed instead of going
// back to the pool.
std::int64_t DataSet::count() {
  auto connection = pool_->lease();
  const std::int64_t n = guarded(path_, [&] {
    sqlite::Statement& s = connection->count();
    sqlite::ResetOnExit reset(s);
    s.step();
    return s.integer(0);
  });
  pool_->giveBack(std::move(connection));
  return n;
}

bool DataSet::insert(std::string_view key, std::string_view data) {
  return write([&](Writer& w) {
    sqlite::ResetOnExit reset(w.insert);
    w.insert.bind(1, key).bind(2, data).run();
    // A key that exists makes the insert do nothing without an error, and the change count of 0 is
    // what reveals it. It is read under the write lock, before another statement can replace it.
    const bool inserted = sqlite3_changes(w.db.handle()) > 0;
    if (inserted) changed();
    return inserted;
  });
}

void DataSet::put(std::string_view key, std::string_view data) {
  write([&](Writer& w) {
    sqlite::ResetOnExit reset(w.put);
    w.put.bind(1, key).bind(2, data).run();
    changed();
    return 0;
  });
}

bool DataSet::erase(std::string_view key) {
  return write([&](Writer& w) {
    sqlite::ResetOnExit reset(w.erase);
    w.erase.bind(1, key).run();
    const bool erased = sqlite3_changes(w.db.handle()) > 0;
    if (erased) changed();
    return erased;
  });
}

// All records go in or none. The counter rises once, after the commit, so a load that is rolled
// back leaves walks current. Of two records with equal keys the later one stays.
void DataSet::load(std::span<const Record> records) {
  write([&](Writer& w) {
    w.db.exec("BEGIN IMMEDIATE");
    try {
      for (const Record& r : records) {
        sqlite::ResetOnExit reset(w.put);
        w.put.bind(1, r.key).bind(2, r.data).run();
      }
      w.db.exec("COMMIT");
    } catch (...) {
      w.db.exec("ROLLBACK");
      throw;
    }
    changed();
    return 0;
  });
}

}  // namespace files
