// Record locks of units of work. A unit of work that asks for a record another one holds
// waits; a wait that could never end (the holder waits, directly or along a chain, for
// the asker) or that outlasts the timeout ends with LockAbend instead.
#pragma once

#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace files {

class DataSet;

struct LockName {
  const DataSet* dataSet;
  std::string key;
  auto operator<=>(const LockName&) const = default;
};

using UnitId = std::uint64_t;

class RecordLocks {
 public:
  explicit RecordLocks(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  // Returns once unit holds the lock (at once when it holds it already). The wait ends with
  // the timeout, or at `until` when that comes first.
  void acquire(UnitId unit, const LockName& name,
               std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);
  void release(UnitId unit, const LockName& name);
  template <typename Names>
  void releaseAll(UnitId unit, const Names& names) {
    std::lock_guard lock(mutex_);
    for (const LockName& n : names) dropLocked(unit, n);
    released_.notify_all();
  }

 private:
  bool waitsOn(UnitId from, UnitId target) const;
  void dropLocked(UnitId unit, const LockName& name);

  const std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::map<LockName, UnitId> holders_;
  std::map<UnitId, UnitId> waitingFor_;  // a waiting unit and the holder it waits for
};

}  // namespace files
