// The anchor of the benchmarks that read a data set: the same records read the way a careful
// engineer reads them straight from SQLite, with nothing of file control in between.
//
// One connection, opened once before the rounds and kept open, read-only and without
// SQLite's connection mutex (SQLITE_OPEN_NOMUTEX, as file control's readers open theirs),
// set up as they are (DataSet::kReaderCache and kReaderMap: the same page cache, the file
// mapped the same way); one statement, prepared once, stepped in key order and reset for
// the next round. Each record's key and data are copied out of SQLite into the caller's
// areas, as a READNEXT copies them into RIDFLD and INTO, and handed to the caller's test.
// A column is read as file control reads it: its value looked up once (sqlite3_column_value)
// and its bytes and length taken from that value, not sqlite3_column_blob and then
// sqlite3_column_bytes, each of which looks the column up again.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/data_set.h"

namespace bench {

class PlainScan {
 public:
  PlainScan(const std::filesystem::path& dataSet, std::size_t keyLength, std::size_t recordLength)
      : key_(keyLength), into_(recordLength) {
    if (sqlite3_open_v2(dataSet.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      fail("open");
    for (const std::string_view setting : {files::DataSet::kReaderCache, files::DataSet::kReaderMap})
      if (sqlite3_exec(db_, std::string(setting).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("settings");
    if (sqlite3_prepare_v3(db_, "SELECT key, data FROM records ORDER BY key", -1, SQLITE_PREPARE_PERSISTENT,
                           &stmt_, nullptr) != SQLITE_OK)
      fail("prepare");
  }
  ~PlainScan() {
    sqlite3_finalize(stmt_);
    sqlite3_close(db_);
  }
  PlainScan(const PlainScan&) = delete;
  PlainScan& operator=(const PlainScan&) = delete;

  // Reads up to `most` records from the first, each copied out and passed to
  // test(key, data, data length); returns how many were read.
  template <typename Test>
  long scan(long most, Test&& test) {
    sqlite3_reset(stmt_);
    long count = 0;
    while (count < most && sqlite3_step(stmt_) == SQLITE_ROW) {
      copy(key_, 0);
      const std::size_t length = copy(into_, 1);
      test(key_.data(), into_.data(), length);
      ++count;
    }
    sqlite3_reset(stmt_);  // ends the read at once, as a finished walk does
    return count;
  }

 private:
  std::size_t copy(std::vector<char>& area, int column) {
    sqlite3_value* const value = sqlite3_column_value(stmt_, column);
    const void* blob = sqlite3_value_blob(value);
    const auto n = std::min(area.size(), static_cast<std::size_t>(sqlite3_value_bytes(value)));
    if (n) std::memcpy(area.data(), blob, n);
    return n;
  }
  [[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "plain SQLite loop: %s: %s\n", what, db_ ? sqlite3_errmsg(db_) : "out of memory");
    std::exit(1);
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<char> key_, into_;
};

}  // namespace bench
