// The command interface of one task. Internal to the runtime: the server sees runTask().
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "cics/task.h"

namespace bms {
struct Rendering;
}

namespace cics::detail {

// The ways out of a program that are not a plain return. None derives from std::exception,
// so a program's own handlers do not take them for errors.
struct XctlUnwind {
  ProgramEntry entry;
  std::string program;
  std::vector<char> commarea;
};
struct ReturnUnwind {
  std::string transid;
  std::vector<char> commarea;
};
struct AbendUnwind {
  std::string code;
  std::string detail;
};

class Task final : public Api {
 public:
  Task(Region& region, TaskSetup setup);
  TaskOutcome run();

  Eib& eib() override { return eib_; }
  Bytes commarea() override { return commarea_; }

  Resp read(const ReadOptions&) override;
  Resp write(const WriteOptions&) override;
  Resp rewrite(const RewriteOptions&) override;
  Resp erase(const DeleteOptions&) override;
  Resp unlock(std::string_view file) override;
  Resp startbr(const StartbrOptions&) override;
  Resp readnext(const ReadnextOptions&) override;
  Resp readprev(const ReadnextOptions&) override;
  Resp resetbr(const ResetbrOptions&) override;
  Resp endbr(std::string_view file, int reqid) override;
  Resp inquireFile(std::string_view file) override;
  Resp syncpoint() override;

  Resp writeq(const WriteqOptions&) override;
  Resp readq(const ReadqOptions&) override;
  Resp deleteq(std::string_view queue) override;

  Resp link(const LinkOptions&) override;
  Resp xctl(const XctlOptions&) override;
  [[noreturn]] void returnTo(const ReturnOptions&) override;
  void returnAtEnd(const ReturnOptions&) override;
  [[noreturn]] void abend(std::string_view code) override;

  Resp asktime() override;
  Resp start(const StartOptions&) override;
  Resp retrieve(const RetrieveOptions&) override;
  std::string assignStartcode() override;

  Resp sendMap(const SendMapOptions&) override;
  Resp receiveMap(const ReceiveMapOptions&) override;
  Resp sendText(const SendTextOptions&) override;

 private:
  // Every command starts here: it records the function and refuses to run once the
  // program has been ended (a program that swallowed its own XCTL or RETURN).
  // Inline, as done(): a walk issues a command for every record.
  void begin(std::uint16_t function) {
    if (ending_ || returned_) [[unlikely]] refuseAfterEnd();
    eib_.eibfn = function;
  }
  [[noreturn]] void refuseAfterEnd();
  Resp done(Resp r) {
    eib_.eibresp = value(r);
    return r;
  }
  [[noreturn]] void leave(std::exception_ptr ending);
  // RETURN's checks (a condition raises) and where it goes.
  ReturnUnwind returning(const ReturnOptions& o);
  // What a RETURN leaves of the task when its program ends at `depth`.
  void endLevel(ReturnUnwind& r, int depth);

  // Where a LINK or XCTL goes: the program, and the length of the COMMAREA it takes.
  // PGMIDERR for a program not defined, then LENGERR for a length the area cannot give.
  struct Transfer {
    Resp resp = Resp::Normal;
    ProgramEntry entry = nullptr;
    std::string program;
    int length = 0;
  };
  Transfer transfer(std::string_view program, std::size_t areaSize, int length);
  // Runs a program and whatever it XCTLs to, at one LINK level.
  void runLevel(ProgramEntry entry, std::string program, Bytes commarea, int depth);

  // The map a SEND MAP or RECEIVE MAP names; the task abends when it or its mapset is not
  // installed.
  const bms::CheckedMap& findMap(std::string_view mapset, std::string_view map);
  // A SEND's rendering, held for the terminal, or the condition that stopped it.
  Resp send(bms::Rendering rendering);
  // The unit of work has committed: what the task sent is released to the terminal, and
  // the STARTs it issued are kept even if the task abends later.
  void committed();

  Region& region_;
  TaskSetup setup_;
  FileCommands& files_;
  Eib eib_;
  Bytes commarea_;
  std::string program_;
  int depth_ = 0;
  std::exception_ptr ending_;
  std::optional<ReturnUnwind> returned_;  // by returnAtEnd: acted upon when the entry returns
  bool retrieved_ = false;
  TaskOutcome outcome_;
  // Output since the last commit: a terminal is told nothing that a backout could undo.
  std::vector<bms::Outbound> heldOutput_;
  std::size_t committedStarts_ = 0;  // outcome_.starts issued before the last commit
};

// The LENGTH of a COMMAREA or FROM area as the commands take it: 0 means the whole area;
// -1 when the length is negative, beyond the area or beyond 32767 (LENGERR).
int areaLength(std::size_t areaSize, int length);

// A resource name as the programs pass it, blank-padded: without its trailing blanks.
std::string_view trimmedName(std::string_view name);

}  // namespace cics::detail
