// The file commands of one unit of work, as the command interface forwards them.
// File control (platform/files) implements this; the task runtime holds one per task, or
// the one of the external caller's unit of work.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "cics/api.h"

namespace cics {

class FileCommands {
 public:
  virtual ~FileCommands() = default;
  virtual Resp read(const ReadOptions&) = 0;
  virtual Resp write(const WriteOptions&) = 0;
  virtual Resp rewrite(const RewriteOptions&) = 0;
  virtual Resp erase(const DeleteOptions&) = 0;
  virtual Resp unlock(std::string_view file) = 0;
  virtual Resp startbr(const StartbrOptions&) = 0;
  virtual Resp readnext(const ReadnextOptions&) = 0;
  virtual Resp readprev(const ReadnextOptions&) = 0;
  virtual Resp resetbr(const ResetbrOptions&) = 0;
  virtual Resp endbr(std::string_view file, int reqid) = 0;
  virtual Resp inquireFile(std::string_view file) = 0;
  // SYNCPOINT and normal end: keep the changes, release the locks. A commit that cannot be
  // made durable backs the unit out instead and throws TaskAbend.
  virtual void commit() = 0;
  virtual void backout() = 0;  // abend: undo every change of the unit of work, release the locks
  // Lock waits of the commands from now on end (abending the task) by `until` at the
  // latest, as well as by their own timeout; nullopt: only by their own.
  virtual void limitWaits(std::optional<std::chrono::steady_clock::time_point> until) { (void)until; }
};

}  // namespace cics
