// A data set: an SQLite database with one table of records in key order,
//
//     CREATE TABLE records(key BLOB PRIMARY KEY, data BLOB NOT NULL) STRICT, WITHOUT ROWID
//
// For a key-sequenced file `key` holds the record's key bytes (also found inside `data` at
// the file's key position); for a relative-record file it holds the record number as 4
// bytes, most significant first. Blobs compare as unsigned bytes, which is the key order.
//
// One DataSet is one connection; its operations may be called from any thread (they take
// the data set's own lock). Each change is its own transaction, on disk when it returns
// (unless opened without sync: then it survives the process, not the machine).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace files {

namespace sqlite {
class Database;
class Statement;
}  // namespace sqlite

struct Record {
  std::string key;
  std::string data;
};

// The 4-byte key of relative record number rrn, and back.
std::string rrnKey(std::uint32_t rrn);
std::uint32_t rrnOf(std::string_view key);

// Thrown when the database fails beneath a data set (file control answers IOERR).
class DataSetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataSet {
 public:
  // Which way to look from a key: the first record at or after it, after it, at or before
  // it, before it.
  enum class Seek { AtOrAfter, After, AtOrBefore, Before };

  // Makes an empty data set (and its directory) unless one is there already.
  static void create(const std::filesystem::path& path, bool sync = true);
  // Opens an existing data set; throws DataSetError when it is missing or not a data set.
  explicit DataSet(const std::filesystem::path& path, bool sync = true);
  ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::optional<std::string> get(std::string_view key);
  // The nearest record from key in the direction of seek; from the first (AtOrAfter, After)
  // or the last record (AtOrBefore, Before) when key is nullopt.
  std::optional<Record> find(const std::optional<std::string>& key, Seek seek);
  // Up to maxRecords records in the order of seek, stopping early once maxBytes of data are
  // held. The records are written over the first elements of out (reusing their storage);
  // returns how many were written.
  std::size_t fetch(const std::optional<std::string>& key, Seek seek, std::size_t maxRecords,
                    std::size_t maxBytes, std::vector<Record>& out);
  // Keys that begin with prefix, in key order.
  std::vector<std::string> keysWithPrefix(std::string_view prefix);

  bool insert(std::string_view key, std::string_view data);  // false when the key exists
  void put(std::string_view key, std::string_view data);     // insert or replace
  bool erase(std::string_view key);                          // false when there was none
  // Loads many records in one transaction (fixtures, tools): replaces records of equal key.
  void load(std::span<const Record> records);
  std::int64_t count();

  // Grows with every change, so that a reader holding records ahead can tell they are stale.
  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  struct Statements;
  sqlite::Statement& seekStatement(const std::optional<std::string>& key, Seek seek);
  void changed() { generation_.fetch_add(1, std::memory_order_acq_rel); }

  std::filesystem::path path_;
  std::mutex mutex_;
  std::unique_ptr<sqlite::Database> db_;
  std::unique_ptr<Statements> statements_;
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace files
