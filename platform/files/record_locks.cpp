#include "record_locks.h"

#include <algorithm>

#include "files/file_control.h"

namespace files {

bool RecordLocks::waitsOn(UnitId from, UnitId target) const {
  // Each unit waits for at most one other, so the chain from `from` is a path; it is at
  // most as long as the number of waiting units unless it runs into a cycle of others.
  UnitId current = from;
  for (std::size_t steps = 0; steps <= waitingFor_.size(); ++steps) {
    if (current == target) return true;
    const auto next = waitingFor_.find(current);
    if (next == waitingFor_.end()) return false;
    current = next->second;
  }
  return false;
}

void RecordLocks::acquire(UnitId unit, const LockName& name,
                          std::optional<std::chrono::steady_clock::time_point> until) {
  std::unique_lock lock(mutex_);
  const auto deadline = std::min(std::chrono::steady_clock::now() + timeout_,
                                 until.value_or(std::chrono::steady_clock::time_point::max()));
  for (;;) {
    const auto held = holders_.find(name);
    if (held == holders_.end()) {
      holders_.emplace(name, unit);
      return;
    }
    if (held->second == unit) return;
    if (waitsOn(held->second, unit)) throw LockAbend(kDeadlockAbendCode, "RECORD LOCK DEADLOCK");
    waitingFor_[unit] = held->second;
    const bool timedOut = released_.wait_until(lock, deadline) == std::cv_status::timeout;
    waitingFor_.erase(unit);
    if (timedOut && holders_.contains(name) && holders_.at(name) != unit) throw LockAbend(kLockTimeoutAbendCode, "RECORD LOCK WAIT TIMED OUT");
  }
}

void RecordLocks::dropLocked(UnitId unit, const LockName& name) {
  const auto held = holders_.find(name);
  if (held != holders_.end() && held->second == unit) holders_.erase(held);
}

void RecordLocks::release(UnitId unit, const LockName& name) {
  std::lock_guard lock(mutex_);
  dropLocked(unit, name);
  released_.notify_all();
}

}  // namespace files
