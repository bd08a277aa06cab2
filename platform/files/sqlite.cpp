/*
 * Turns SQLite's result codes into SqliteError and ties its handles to object lifetimes. A
 * Database opens the connection and prepares Statements on it; a Statement is bound, stepped, read
 * column by column and then reset before it is bound again, since SQLite refuses to bind a
 * statement in mid-run. Text read from a row points into SQLite's memory and lasts only until the
 * next step, reset or finalize.
 */
#include "sqlite.h"

#include <utility>

namespace files::sqlite {
namespace {

// Reads the connection's latest error, so it must run before another call on that connection
// replaces it.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"),
                    db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
}

}  // namespace

std::string_view causeOf(int code) {
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xFF gives 5, SQLITE_BUSY.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "locked by another process";
    case SQLITE_READONLY:
      return "read-only";
    case SQLITE_NOTADB:
      return "not a database";
    case SQLITE_CANTOPEN:
      return "cannot be opened";
    case SQLITE_CORRUPT:
      return "damaged";
    case SQLITE_FULL:
      return "disk full";
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "access denied";
    default:
      return {};
  }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                         nullptr) != SQLITE_OK)
    fail(db, "prepare");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The source is left with null handles, so its destructor finalizes nothing; sqlite3_finalize
// accepts null.
Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement& Statement::bind(int index, std::string_view blob) {
  // A zero-length blob must still be a blob, not NULL: give SQLite a valid pointer.
  static const char kEmpty = 0;
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go before the
  // statement is stepped.
  if (sqlite3_bind_blob64(stmt_, index, blob.empty() ? &kEmpty : blob.data(), blob.size(), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Statement& Statement::bindText(int index, std::string_view text) {
  if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

void Statement::failStep() const { fail(db_, "step"); }

void Statement::run() {
  while (step()) {
  }
}

std::string_view Statement::text(int column) const {
  // The text is fetched before its length because this call may convert the value, which changes
  // the byte count.
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  const int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string_view{};
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

void Statement::reset() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; clearing them makes a parameter not bound again NULL
    // instead of a leftover from the last use.
    sqlite3_clear_bindings(stmt_);
  }
}

Database::Database(const std::filesystem::path& path, Mode mode) {
  const int access = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                            : SQLITE_OPEN_READWRITE | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
  // NOMUTEX drops SQLite's own lock on the connection, so callers must keep it and its statements
  // to one thread at a time.
  if (sqlite3_open_v2(path.c_str(), &db_, access | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle; its message and code are copied out before the
    // close frees them.
    std::string message = std::string("open ") + path.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(message, code);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another process (the sqlite3 command, a tool) may hold the database for a moment.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

// With close_v2, a connection whose statements are still alive is freed only when the last of them
// is finalized.
Database::~Database() { sqlite3_close_v2(db_); }

void Database::exec(std::string_view sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw SqliteError(message, sqlite3_extended_errcode(db_));
  }
}

void makeDurable(Database& db, bool sync) {
  // The journal mode is stored in the database file, but synchronous holds for this connection
  // only and must be set on each one that writes.
  db.exec("PRAGMA journal_mode=WAL");
  db.exec(sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
}

}  // namespace files::sqlite
