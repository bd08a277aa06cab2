/*
 * Stores before-images as rows numbered by unit and sequence, and hands a unit's rows back in
 * reverse for undoing. The constructor creates the table and prepares one statement for each
 * operation. Those statements and their connection are shared by all callers, so a method holds
 * the mutex while it binds, runs and resets its statement. A caller records an image ahead of the
 * change, reads entries() to undo, and then drops the rows with one of the forget methods.
 */
#include "undo_log.h"

namespace files {

UndoLog::UndoLog(const std::filesystem::path& path, bool sync) : db_(path, true) {
  sqlite::makeDurable(db_, sync);
  db_.exec(
      "CREATE TABLE IF NOT EXISTS before_images(unit INTEGER NOT NULL, sequence INTEGER NOT NULL, "
      "data_set TEXT NOT NULL, key BLOB NOT NULL, data BLOB, PRIMARY KEY(unit, sequence)) STRICT, WITHOUT ROWID");
  record_ = db_.prepare("INSERT INTO before_images VALUES(?1, ?2, ?3, ?4, ?5)");
  entries_ = db_.prepare("SELECT data_set, key, data FROM before_images WHERE unit = ?1 ORDER BY sequence DESC");
  units_ = db_.prepare("SELECT DISTINCT unit FROM before_images ORDER BY unit");
  forget_ = db_.prepare("DELETE FROM before_images WHERE unit = ?1");
  forgetDataSet_ = db_.prepare("DELETE FROM before_images WHERE unit = ?1 AND data_set = ?2");
}

void UndoLog::record(std::uint64_t unit, std::uint64_t sequence, std::string_view dataSet, std::string_view key,
                     const std::optional<std::string>& before) {
  std::lock_guard lock(mutex_);
  sqlite::ResetOnExit reset(record_);
  record_.bind(1, static_cast<std::int64_t>(unit)).bind(2, static_cast<std::int64_t>(sequence));
  record_.bindText(3, dataSet).bind(4, key);
  if (before)
    record_.bind(5, *before);
  else
    record_.bindNull(5);
  record_.run();
}

// The descending order matters when one key was changed twice: with images "one" and then "two",
// putting back "two" first and "one" last ends at the oldest state.
std::vector<UndoLog::Entry> UndoLog::entries(std::uint64_t unit) {
  std::lock_guard lock(mutex_);
  sqlite::ResetOnExit reset(entries_);
  entries_.bind(1, static_cast<std::int64_t>(unit));
  std::vector<Entry> out;
  while (entries_.step()) {
    Entry e{std::string(entries_.text(0)), std::string(entries_.blob(1)), std::nullopt};
    if (!entries_.isNull(2)) e.before = std::string(entries_.blob(2));
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<std::uint64_t> UndoLog::unitsInFlight() {
  std::lock_guard lock(mutex_);
  sqlite::ResetOnExit reset(units_);
  std::vector<std::uint64_t> out;
  while (units_.step()) out.push_back(static_cast<std::uint64_t>(units_.integer(0)));
  return out;
}

// Takes no lock itself, because unitsInFlight() does and a std::mutex cannot be locked twice by
// one thread. The units come in ascending order, so the last is the highest; an empty log gives 0.
std::uint64_t UndoLog::highestUnit() {
  const auto units = unitsInFlight();
  return units.empty() ? 0 : units.back();
}

void UndoLog::forget(std::uint64_t unit) {
  std::lock_guard lock(mutex_);
  forgetLocked(unit);
}

void UndoLog::forgetLocked(std::uint64_t unit) {
  sqlite::ResetOnExit reset(forget_);
  forget_.bind(1, static_cast<std::int64_t>(unit)).run();
}

bool UndoLog::tryForget(std::uint64_t unit) {
  std::lock_guard lock(mutex_);
  // The timeout belongs to the connection, so it is zero only while mutex_ is held. The catch
  // below swallows the error, so the normal timeout is set again after a failure too.
  sqlite3_busy_timeout(db_.handle(), 0);
  bool forgotten = true;
  try {
    forgetLocked(unit);
  } catch (const sqlite::SqliteError&) {
    forgotten = false;
  }
  sqlite3_busy_timeout(db_.handle(), sqlite::kBusyTimeoutMs);
  return forgotten;
}

void UndoLog::forget(std::uint64_t unit, std::string_view dataSet) {
  std::lock_guard lock(mutex_);
  sqlite::ResetOnExit reset(forgetDataSet_);
  forgetDataSet_.bind(1, static_cast<std::int64_t>(unit)).bindText(2, dataSet).run();
}

}  // namespace files
