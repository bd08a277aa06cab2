// File control: the data sets of the server and the file commands of one unit of work.
//
// FileManager is one per server: it reads the file table FAACTFTB, opens the data sets it
// defines (SQLite databases), owns the record locks and recovers work in flight at start.
// TaskFiles is one per unit of work: a task's, or an external caller's in extended mode.
// It carries the unit of work's browses and locks and the before-images of its changes;
// commit() makes them permanent, backout() undoes them, and destroying a TaskFiles that was
// neither committed nor backed out backs it out.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "cics/file_commands.h"

namespace files {

class FileManager;

class TaskFiles final : public cics::FileCommands {
 public:
  explicit TaskFiles(FileManager& manager);
  ~TaskFiles();
  TaskFiles(const TaskFiles&) = delete;
  TaskFiles& operator=(const TaskFiles&) = delete;

  cics::Resp read(const cics::ReadOptions&) override;
  cics::Resp write(const cics::WriteOptions&) override;
  cics::Resp rewrite(const cics::RewriteOptions&) override;
  cics::Resp erase(const cics::DeleteOptions&) override;
  cics::Resp unlock(std::string_view file) override;
  cics::Resp startbr(const cics::StartbrOptions&) override;
  cics::Resp readnext(const cics::ReadnextOptions&) override;
  cics::Resp readprev(const cics::ReadnextOptions&) override;
  cics::Resp resetbr(const cics::ResetbrOptions&) override;
  cics::Resp endbr(std::string_view file, int reqid) override;
  cics::Resp inquireFile(std::string_view file) override;

  void commit() override;
  void backout() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace files
