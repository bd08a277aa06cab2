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
  using std::runtime_error::runtime_error;
};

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
  // True while a row is available.
  bool step();
  void run();  // steps to the end; for statements that return no rows
  std::string_view blob(int column) const;
  std::string_view text(int column) const;
  std::int64_t integer(int column) const;
  bool isNull(int column) const;
  void reset();

 private:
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
  // create: make the file when it is missing; otherwise it must exist.
  Database(const std::filesystem::path& path, bool create);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() const { return db_; }
  void exec(std::string_view sql);
  Statement prepare(std::string_view sql) { return Statement(db_, sql); }

 private:
  sqlite3* db_ = nullptr;
};

// Write-ahead journal; with sync, every commit is synced to disk before it returns.
void makeDurable(Database& db, bool sync);

}  // namespace files::sqlite
