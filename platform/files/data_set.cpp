#include "files/data_set.h"

#include "sqlite.h"

namespace files {
namespace {

constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS records(key BLOB PRIMARY KEY, data BLOB NOT NULL) STRICT, WITHOUT ROWID";

// A seek statement is bound with ?1 = key (when bounded) and ?2 = the most rows to return.
constexpr std::string_view kSeekSql[] = {
    "SELECT key, data FROM records WHERE key >= ?1 ORDER BY key LIMIT ?2",
    "SELECT key, data FROM records WHERE key > ?1 ORDER BY key LIMIT ?2",
    "SELECT key, data FROM records WHERE key <= ?1 ORDER BY key DESC LIMIT ?2",
    "SELECT key, data FROM records WHERE key < ?1 ORDER BY key DESC LIMIT ?2",
};
constexpr std::string_view kFirstSql = "SELECT key, data FROM records ORDER BY key LIMIT ?2";
constexpr std::string_view kLastSql = "SELECT key, data FROM records ORDER BY key DESC LIMIT ?2";

bool forward(DataSet::Seek seek) { return seek == DataSet::Seek::AtOrAfter || seek == DataSet::Seek::After; }

template <typename F>
auto guarded(const std::filesystem::path& path, F&& f) {
  try {
    return f();
  } catch (const sqlite::SqliteError& e) {
    throw DataSetError(path.string() + ": " + e.what());
  }
}

}  // namespace

std::string rrnKey(std::uint32_t rrn) {
  return {static_cast<char>(rrn >> 24), static_cast<char>(rrn >> 16), static_cast<char>(rrn >> 8),
          static_cast<char>(rrn)};
}

std::uint32_t rrnOf(std::string_view key) {
  std::uint32_t rrn = 0;
  for (std::size_t i = 0; i < 4 && i < key.size(); ++i) rrn = (rrn << 8) | static_cast<unsigned char>(key[i]);
  return rrn;
}

struct DataSet::Statements {
  explicit Statements(sqlite::Database& db)
      : seek{db.prepare(kSeekSql[0]), db.prepare(kSeekSql[1]), db.prepare(kSeekSql[2]), db.prepare(kSeekSql[3])},
        first(db.prepare(kFirstSql)),
        last(db.prepare(kLastSql)),
        get(db.prepare("SELECT data FROM records WHERE key = ?1")),
        insert(db.prepare("INSERT INTO records(key, data) VALUES(?1, ?2) ON CONFLICT(key) DO NOTHING")),
        put(db.prepare("INSERT OR REPLACE INTO records(key, data) VALUES(?1, ?2)")),
        erase(db.prepare("DELETE FROM records WHERE key = ?1")),
        count(db.prepare("SELECT count(*) FROM records")) {}
  sqlite::Statement seek[4];
  sqlite::Statement first, last, get, insert, put, erase, count;
};

void DataSet::create(const std::filesystem::path& path, bool sync) {
  guarded(path, [&] {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    sqlite::Database db(path, true);
    sqlite::makeDurable(db, sync);
    db.exec(kCreateTable);
    return 0;
  });
}

DataSet::DataSet(const std::filesystem::path& path, bool sync) : path_(path) {
  guarded(path, [&] {
    db_ = std::make_unique<sqlite::Database>(path, false);
    sqlite::makeDurable(*db_, sync);
    statements_ = std::make_unique<Statements>(*db_);  // fails when there is no records table
    return 0;
  });
}

DataSet::~DataSet() = default;

sqlite::Statement& DataSet::seekStatement(const std::optional<std::string>& key, Seek seek) {
  if (!key) return forward(seek) ? statements_->first : statements_->last;
  return statements_->seek[static_cast<int>(seek)].bind(1, *key);
}

std::optional<std::string> DataSet::get(std::string_view key) {
  std::lock_guard lock(mutex_);
  return guarded(path_, [&]() -> std::optional<std::string> {
    sqlite::Statement& s = statements_->get;
    sqlite::ResetOnExit reset(s);
    if (!s.bind(1, key).step()) return std::nullopt;
    return std::string(s.blob(0));
  });
}

std::optional<Record> DataSet::find(const std::optional<std::string>& key, Seek seek) {
  std::lock_guard lock(mutex_);
  return guarded(path_, [&]() -> std::optional<Record> {
    sqlite::Statement& s = seekStatement(key, seek);
    sqlite::ResetOnExit reset(s);
    if (!s.bind(2, std::int64_t{1}).step()) return std::nullopt;
    return Record{std::string(s.blob(0)), std::string(s.blob(1))};
  });
}

std::size_t DataSet::fetch(const std::optional<std::string>& key, Seek seek, std::size_t maxRecords,
                           std::size_t maxBytes, std::vector<Record>& out) {
  std::lock_guard lock(mutex_);
  return guarded(path_, [&] {
    sqlite::Statement& s = seekStatement(key, seek);
    sqlite::ResetOnExit reset(s);
    s.bind(2, static_cast<std::int64_t>(maxRecords));
    std::size_t n = 0, bytes = 0;
    while (n < maxRecords && bytes < maxBytes && s.step()) {
      if (n == out.size()) out.emplace_back();
      out[n].key.assign(s.blob(0));
      out[n].data.assign(s.blob(1));
      bytes += out[n].data.size();
      ++n;
    }
    return n;
  });
}

std::vector<std::string> DataSet::keysWithPrefix(std::string_view prefix) {
  std::lock_guard lock(mutex_);
  return guarded(path_, [&] {
    std::vector<std::string> keys;
    sqlite::Statement& s = seekStatement(std::string(prefix), Seek::AtOrAfter);
    sqlite::ResetOnExit reset(s);
    s.bind(2, std::int64_t{-1});
    while (s.step()) {
      const std::string_view k = s.blob(0);
      if (!k.starts_with(prefix)) break;
      keys.emplace_back(k);
    }
    return keys;
  });
}

bool DataSet::insert(std::string_view key, std::string_view data) {
  std::lock_guard lock(mutex_);
  return guarded(path_, [&] {
    sqlite::Statement& s = statements_->insert;
    sqlite::ResetOnExit reset(s);
    s.bind(1, key).bind(2, data).run();
    const bool inserted = sqlite3_changes(db_->handle()) > 0;
    if (inserted) changed();
    return inserted;
  });
}

void DataSet::put(std::string_view key, std::string_view data) {
  std::lock_guard lock(mutex_);
  guarded(path_, [&] {
    sqlite::Statement& s = statements_->put;
    sqlite::ResetOnExit reset(s);
    s.bind(1, key).bind(2, data).run();
    changed();
    return 0;
  });
}

bool DataSet::erase(std::string_view key) {
  std::lock_guard lock(mutex_);
  return guarded(path_, [&] {
    sqlite::Statement& s = statements_->erase;
    sqlite::ResetOnExit reset(s);
    s.bind(1, key).run();
    const bool erased = sqlite3_changes(db_->handle()) > 0;
    if (erased) changed();
    return erased;
  });
}

void DataSet::load(std::span<const Record> records) {
  std::lock_guard lock(mutex_);
  guarded(path_, [&] {
    db_->exec("BEGIN IMMEDIATE");
    try {
      sqlite::Statement& s = statements_->put;
      for (const Record& r : records) {
        sqlite::ResetOnExit reset(s);
        s.bind(1, r.key).bind(2, r.data).run();
      }
      db_->exec("COMMIT");
    } catch (...) {
      db_->exec("ROLLBACK");
      throw;
    }
    changed();
    return 0;
  });
}

std::int64_t DataSet::count() {
  std::lock_guard lock(mutex_);
  return guarded(path_, [&] {
    sqlite::Statement& s = statements_->count;
    sqlite::ResetOnExit reset(s);
    s.step();
    return s.integer(0);
  });
}

}  // namespace files
