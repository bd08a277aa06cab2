// A data set: an SQLite database with one table of records in key order,
//
//     CREATE TABLE records(key BLOB PRIMARY KEY, data BLOB NOT NULL) STRICT, WITHOUT ROWID
//
// For a key-sequenced file `key` holds the record's key bytes (also found inside `data` at
// the file's key position); for a relative-record file it holds the record number as 4
// bytes, most significant first. Blobs compare as unsigned bytes, which is the key order.
//
// A DataSet may be used from any thread. Its changes go through one connection, one change
// at a time, each its own transaction, on disk when it returns (unless opened without sync:
// then it survives the process, not the machine). Its reads go through a pool of reading
// connections, so that any number of threads read at once beside the writer; a read sees
// every change that returned before it began.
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
class SqliteError;
class Statement;
}  // namespace sqlite

struct Record {
  std::string key;
  std::string data;
};

// A record as SQLite holds it, valid until the next call on the reader it came from.
struct RecordView {
  std::string_view key;
  std::string_view data;
};

// The 4-byte key of relative record number rrn, and back.
std::string rrnKey(std::uint32_t rrn);
std::uint32_t rrnOf(std::string_view key);

// Thrown when the database fails beneath a data set (file control answers IOERR). The
// message names the data set and, where it is known, the cause.
class DataSetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataSet {
  struct Connection;
  struct Pool;

 public:
  // A reading connection's page cache, in KiB: walks read each page once, lookups keep the
  // upper levels of the tree; the idle readers of a busy data set hold 32 MiB at most.
  // (Benchmarks give their plain SQLite loops the same.)
  static constexpr std::string_view kReaderCache = "PRAGMA cache_size=-512";
  // A reading connection also maps the file, up to this size: a walk reads its pages in
  // place instead of copying each through the kernel. The mapping is the operating
  // system's own page cache, shared by all connections.
  static constexpr std::string_view kReaderMap = "PRAGMA mmap_size=268435456";

  // Which way to look from a key: the first record at or after it, after it, at or before
  // it, before it.
  enum class Seek { AtOrAfter, After, AtOrBefore, Before };

  // Reading connections kept open for the next reader (a server runs a task per busy
  // terminal, and a list task browses twice); more are opened while more threads read at
  // once, and closed again when they come back to a full pool.
  static constexpr std::size_t kIdleReaders = 64;
  // The file descriptors a data set keeps open: the database and its log for the writer
  // and each kept reader, and the shared index of the log.
  static constexpr std::size_t kDescriptorsKept = 2 * (kIdleReaders + 1) + 1;

  // One reading connection of the data set, held for as long as the Reader lives; one
  // thread uses it at a time. Each call reads as of its start (a walk as of the walk's);
  // its records are views into SQLite's memory, valid until the next call on the Reader.
  // A Reader may outlive its DataSet, but may only be destroyed then.
  class Reader {
   public:
    explicit Reader(DataSet& dataSet);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::optional<RecordView> get(std::string_view key);
    // The nearest record from key in the direction of seek; from the first (AtOrAfter,
    // After) or the last record (AtOrBefore, Before) when key is nullopt.
    std::optional<RecordView> find(const std::optional<std::string_view>& key, Seek seek);

    // A walk: one statement stepped record by record from key in the direction of seek.
    // It reads as of its start, so it is current only while the data set is unchanged
    // since then; the caller starts it again from where it stands once it is not.
    void walk(const std::optional<std::string_view>& key, Seek seek);
    std::optional<RecordView> step();  // nullopt at the end of the walk
    // Inline: a browse asks before every step. An ended walk is never current: a record
    // added after its end is found by walking again.
    bool walkIsCurrent() const {
      return walk_ && !walkEnded_ && changes_.load(std::memory_order_acquire) == walkGeneration_;
    }

   private:
    friend struct ReaderWalk;  // file control's own browses step inline

    std::optional<RecordView> row(bool stepped);
    void endReads();
    void endWalk();                                          // at its end: ends its read at once
    [[noreturn]] void failWalk(const sqlite::SqliteError& e);  // ends the reads, throws DataSetError

    std::shared_ptr<Pool> pool_;
    const std::atomic<std::uint64_t>& changes_;  // the pool's count of changes
    std::unique_ptr<Connection> connection_;
    sqlite::Statement* found_ = nullptr;  // the statement of the last get or find
    sqlite::Statement* walk_ = nullptr;
    std::uint64_t walkGeneration_ = 0;
    bool walkEnded_ = false;
  };

  // Makes an empty data set (and its directory) unless one is there already.
  static void create(const std::filesystem::path& path, bool sync = true);
  // Opens an existing data set; throws DataSetError when it is missing or not a data set.
  // A data set the process may not write is opened for reading only.
  explicit DataSet(const std::filesystem::path& path, bool sync = true);
  ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Whether the data set may only be read: a change throws DataSetError.
  bool readOnly() const { return readOnly_; }

  // Copies of what a Reader gives, for callers that keep the records.
  std::optional<std::string> get(std::string_view key);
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

  // Grows with every change, so that a reader walking ahead can tell it reads the past.
  std::uint64_t generation() const;

 private:
  struct Writer;
  template <typename F>
  auto write(F&& change);
  void changed();

  std::filesystem::path path_;
  bool readOnly_ = false;
  std::mutex writeMutex_;
  std::unique_ptr<Writer> writer_;  // nullptr when read-only
  std::shared_ptr<Pool> pool_;      // the reading connections, shared with the Readers
};

}  // namespace files
