// The before-images of units of work in flight, kept in an SQLite database of the work
// directory. A before-image is on disk before its change is made, and a unit's images go
// only when it commits or has been backed out, so after a crash the log holds exactly
// what must be undone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite.h"

namespace files {

class UndoLog {
 public:
  struct Entry {
    std::string dataSet;  // host path of the data set
    std::string key;
    std::optional<std::string> before;  // nullopt: the record did not exist
  };

  UndoLog(const std::filesystem::path& path, bool sync);

  void record(std::uint64_t unit, std::uint64_t sequence, std::string_view dataSet, std::string_view key,
              const std::optional<std::string>& before);
  std::vector<Entry> entries(std::uint64_t unit);  // newest first
  std::vector<std::uint64_t> unitsInFlight();
  std::uint64_t highestUnit();
  void forget(std::uint64_t unit);
  // forget() that gives up at once, returning false, when another connection holds the log.
  bool tryForget(std::uint64_t unit);
  // Drops the unit's images of one data set, once they are put back there.
  void forget(std::uint64_t unit, std::string_view dataSet);

 private:
  void forgetLocked(std::uint64_t unit);  // mutex_ held

  std::mutex mutex_;
  sqlite::Database db_;
  sqlite::Statement record_, entries_, units_, forget_, forgetDataSet_;
};

}  // namespace files
