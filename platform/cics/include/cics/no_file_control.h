// The unit of work of a task or an external call where the server runs without file
// control: every file is closed, none is defined, and there is nothing to keep or undo.
#pragma once

#include <string_view>

#include "cics/file_commands.h"

namespace cics {

class NoFileControl final : public FileCommands {
 public:
  Resp read(const ReadOptions&) override { return Resp::NotOpen; }
  Resp write(const WriteOptions&) override { return Resp::NotOpen; }
  Resp rewrite(const RewriteOptions&) override { return Resp::NotOpen; }
  Resp erase(const DeleteOptions&) override { return Resp::NotOpen; }
  Resp unlock(std::string_view) override { return Resp::NotOpen; }
  Resp startbr(const StartbrOptions&) override { return Resp::NotOpen; }
  Resp readnext(const ReadnextOptions&) override { return Resp::NotOpen; }
  Resp readprev(const ReadnextOptions&) override { return Resp::NotOpen; }
  Resp resetbr(const ResetbrOptions&) override { return Resp::NotOpen; }
  Resp endbr(std::string_view, int) override { return Resp::NotOpen; }
  Resp inquireFile(std::string_view) override { return Resp::DsIdErr; }
  void commit() override {}
  void backout() override {}
};

}  // namespace cics
