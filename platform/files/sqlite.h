// A thin owner of SQLite handles for file control: errors become SqliteError, statements
// are prepared once and reset after use.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace files::sqlite {

// How long a statement waits for a database another connection holds.
inline constexpr int kBusyTimeoutMs = 5000;

class SqliteError : public std::runtime_error {
 public:
  explicit SqliteError(const std::string& what, int code = SQLITE_ERROR) : std::runtime_error(what), code_(code) {}
  // SQLite's extended result code of the failure.
  int code() const { return code_; }

 private:
  int code_;
};

// What a failure means to the operator, when its code tells: "locked by another process",
// "read-only", "not a database" and the like; empty otherwise.
std::string_view causeOf(int code);

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::string_view blob);
  Statement& bind(int index, std::int64_t value);
  Statement& bindText(int index, std::string_view text);
  Statement& bindNull(int index);
  // True while a row is available. Inline, as blob(): a walk calls it for every record.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) failStep();
    return false;
  }
  void run();  // steps to the end; for statements that return no rows
  // Inline: a walk calls it twice a record. The column's value is looked up once and its
  // bytes and length read from it, which costs half of what sqlite3_column_blob and
  // sqlite3_column_bytes cost, each of which looks the column up again. The value is the
  // statement's own (a connection is used by one thread at a time) and lasts as long as
  // the row.
  std::string_view blob(int column) const {
    sqlite3_value* const value = sqlite3_column_value(stmt_, column);
    const void* p = sqlite3_value_blob(value);
    const int n = sqlite3_value_bytes(value);
    return p ? std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string_view{};
  }
  std::string_view text(int column) const;
  std::int64_t integer(int column) const;
  bool isNull(int column) const;
  void reset();
  bool prepared() const { return stmt_ != nullptr; }

 private:
  [[noreturn]] void failStep() const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement however the scope is left, so that no read stays open.
class ResetOnExit {
 public:
  explicit ResetOnExit(Statement& s) : s_(s) {}
  ~ResetOnExit() { s_.reset(); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  Statement& s_;
};

class Database {
 public:
  enum class Mode { Create, ReadWrite, ReadOnly };
  // create: make the file when it is missing; otherwise it must exist.
  Database(const std::filesystem::path& path, bool create)
      : Database(path, create ? Mode::Create : Mode::ReadWrite) {}
  // ReadWrite opens a file the process may not write for reading only (readOnly() tells).
  Database(const std::filesystem::path& path, Mode mode);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() const { return db_; }
  bool readOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }
  void exec(std::string_view sql);
  Statement prepare(std::string_view sql) { return Statement(db_, sql); }

 private:
  sqlite3* db_ = nullptr;
};

// Write-ahead journal; with sync, every commit is synced to disk before it returns.
void makeDurable(Database& db, bool sync);

}  // namespace files::sqlite
