// The task: its EIB, its program chain and how it ends.
#include <algorithm>
#include <cstring>

#include "cics/abend_codes.h"
#include "cics/no_file_control.h"
#include "task_impl.h"

namespace cics {

namespace {

// Runs one transaction from its first program to a TaskOutcome. run() enters the program through
// runLevel(), and the program calls back into the command methods, which record their function and
// response in the shared EIB. XCTL, RETURN and ABEND leave a program as exceptions that runLevel()
// turns into the next program, the end of the level or the end of the task. Screen output and
// STARTs pile up in the task until committed() releases them after a commit; an abend drops
// whatever came later. LINK nests a further runLevel(), so per-program state is saved and restored
// around it.
constexpr int kMaxCommareaLength = 32767;
// The first program runs at depth 0 and each LINK adds one, so depth 32 still runs and a LINK to
// depth 33 abends the task. XCTL stays at its level and does not count.
constexpr int kMaxLinkDepth = 32;

// Stands in when the setup brings no file commands, so files_ can be a reference that is bound in
// every task. The one instance is shared by all such tasks.
NoFileControl& noFiles() {
  static NoFileControl files;
  return files;
}

// Blank-pads a short id and cuts a long one to 4 characters: "AB" is stored as "AB" and two
// blanks. No terminating null is written.
void setId(std::array<char, 4>& field, std::string_view id) {
  field.fill(' ');
  std::memcpy(field.data(), id.data(), std::min(id.size(), field.size()));
}

}  // namespace

std::string abendMessage(std::string_view transid, std::string_view code, std::string_view detail) {
  std::string line = "TRANSACTION " + std::string(transid) + " ABENDED WITH CODE " + std::string(code);
  if (!detail.empty()) line += ": " + std::string(detail);
  // The cut falls on the end of the detail. With a 4-character transid and code the fixed part and
  // ": " take 41 characters, leaving 38 for the detail.
  if (line.size() > 79) line.resize(79);
  return line;
}

namespace detail {

int areaLength(std::size_t areaSize, int length) {
  // Capping at 32768 before the cast keeps a huge area from overflowing int, yet leaves the value
  // one past the limit. An area of 40000 with length 0 therefore gives -1, while the same area
  // with length 50 gives 50.
  const int whole = static_cast<int>(std::min<std::size_t>(areaSize, kMaxCommareaLength + 1));
  const int l = length == 0 ? whole : length;
  if (l < 0 || l > kMaxCommareaLength || static_cast<std::size_t>(l) > areaSize) return -1;
  return l;
}

// The result is a view into the caller's characters and must not outlive them. A name of blanks
// only comes back empty, which callers treat as not given.
std::string_view trimmedName(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

// files_ is chosen from setup_, not from the moved-from parameter, so setup_ must stay declared
// before files_ in the class.
Task::Task(Region& region, TaskSetup setup)
    : region_(region),
      setup_(std::move(setup)),
      files_(setup_.files ? *setup_.files : noFiles()) {
  setId(eib_.eibtrnid, setup_.transid);
  setId(eib_.eibtrmid, setup_.termid);
  if (setup_.input) {
    eib_.eibaid = setup_.input->aid;
    eib_.eibcposn = static_cast<std::uint16_t>(setup_.input->cursor);
  }
  // Date and time come from one reading of the clock, so they cannot fall on either side of
  // midnight.
  const LocalTime now = region_.now();
  eib_.eibdate = eibDate(now);
  eib_.eibtime = eibTime(now);
}

TaskOutcome Task::run() {
  try {
    const ProgramEntry entry = region_.findProgram(setup_.program);
    if (!entry)
      throw AbendUnwind{std::string(abend::kProgramNotInstalled.code),
                        std::string(abend::kProgramNotInstalled.meaning) + " " + setup_.program};
    runLevel(entry, setup_.program, setup_.commarea, 0);
    // A unit of work that belongs to the caller is neither committed nor backed out here; the
    // caller does that once it has the outcome.
    if (setup_.ownsUnitOfWork) {
      try {
        files_.commit();
      } catch (const TaskAbend& a) {  // the commit did not hold: the unit is backed out
        // Rethrown as AbendUnwind so that the outer handler backs out and reports it like any
        // other abend.
        throw AbendUnwind{std::string(a.code), a.detail};
      }
    }
    committed();
    return std::move(outcome_);
  } catch (const AbendUnwind& a) {
    // A fresh outcome, so a next transid or COMMAREA already stored by endLevel() does not survive
    // a failed commit.
    TaskOutcome abended;
    abended.end = TaskOutcome::End::Abend;
    abended.abendCode = a.code;
    abended.abendMessage = abendMessage(setup_.transid, a.code, a.detail);
    if (setup_.ownsUnitOfWork) files_.backout();
    heldOutput_.clear();
    // Keeps the STARTs covered by a SYNCPOINT: two issued before it and one after leave two.
    outcome_.starts.resize(committedStarts_);
    abended.starts = std::move(outcome_.starts);
    // The message goes straight to the terminal, since heldOutput_ has just been emptied and no
    // commit will follow.
    if (setup_.terminal) {
      bms::Outbound write;
      write.erase = true;
      write.freekb = true;
      write.text = abended.abendMessage;
      setup_.terminal(write);
    }
    return abended;
  }
}

// Each turn of the loop is one program; only an XCTL goes round again. The parameters are taken by
// value because an XCTL replaces them.
void Task::runLevel(ProgramEntry entry, std::string program, Bytes commarea, int depth) {
  if (depth > kMaxLinkDepth)
    throw AbendUnwind{std::string(abend::kLinkTooDeep.code), std::string(abend::kLinkTooDeep.meaning)};
  // Declared outside the loop because commarea and commarea_ only view these bytes, which must
  // last while the next program runs.
  std::vector<char> transferred;  // the COMMAREA of a program entered by XCTL
  for (;;) {
    program_ = program;
    commarea_ = commarea;
    depth_ = depth;
    eib_.eibcalen = static_cast<std::uint16_t>(commarea.size());
    try {
      entry(*this);
      // Reached when a program caught the unwind itself and then returned normally. Rethrowing
      // inside the try sends it to the handlers below, so the ending still takes effect.
      if (ending_) std::rethrow_exception(ending_);
      if (returned_) {
        ReturnUnwind r = std::move(*returned_);
        // Cleared before the level ends; otherwise begin() would refuse the next command of a
        // program that LINKed here.
        returned_.reset();
        endLevel(r, depth);
      }
      return;
    } catch (XctlUnwind& x) {
      // The next program starts with no ending pending, or its first command would be refused.
      ending_ = nullptr;
      transferred = std::move(x.commarea);
      commarea = transferred;
      entry = x.entry;
      program = std::move(x.program);
      eib_.eibfn = fn::kXctl;
    } catch (ReturnUnwind& r) {
      ending_ = nullptr;
      // refuseAfterEnd() throws a copy and leaves returned_ set, so it is emptied here for the
      // LINKing program.
      returned_.reset();
      endLevel(r, depth);
      return;
    } catch (const AbendUnwind&) {
      // Passes through every LINK level unchanged; without this handler the catch-all below would
      // replace its code with the program-failed one.
      throw;
    } catch (const TaskAbend& a) {
      throw AbendUnwind{std::string(a.code), a.detail};
    } catch (const Condition& c) {
      throw AbendUnwind{std::string(abend::kConditionNotHandled.code),
                        std::string(conditionName(c.resp())) + " " +
                            std::string(abend::kConditionNotHandled.meaning) + " IN " + program};
    } catch (const std::exception& e) {
      throw AbendUnwind{std::string(abend::kProgramFailed.code),
                        std::string(abend::kProgramFailed.meaning) + " " + program + ": " + e.what()};
    } catch (...) {
      throw AbendUnwind{std::string(abend::kProgramFailed.code),
                        std::string(abend::kProgramFailed.meaning) + " " + program};
    }
  }
}

void Task::endLevel(ReturnUnwind& r, int depth) {
  // Only the first level can name the next transaction. A RETURN without a transid leaves the
  // outcome as it was.
  if (depth == 0 && !r.transid.empty()) {
    outcome_.end = TaskOutcome::End::Continue;
    outcome_.nextTransid = std::move(r.transid);
    outcome_.nextCommarea = std::move(r.commarea);
  }
}

void Task::committed() {
  if (setup_.terminal)
    for (const bms::Outbound& write : heldOutput_) setup_.terminal(write);
  heldOutput_.clear();
  committedStarts_ = outcome_.starts.size();
}

// Requires ending_ or returned_ to be set, as begin() checks before calling.
void Task::refuseAfterEnd() {
  if (ending_) std::rethrow_exception(ending_);
  throw ReturnUnwind(*returned_);  // the program went on after its RETURN
}

// The ending is stored before it is thrown, so a program's catch-all cannot cancel it: the next
// command, or runLevel() after the entry returns, throws it again.
void Task::leave(std::exception_ptr ending) {
  ending_ = ending;
  std::rethrow_exception(ending);
}

// ---- program control ----------------------------------------------------------------

Task::Transfer Task::transfer(std::string_view program, std::size_t areaSize, int length) {
  Transfer to{.program = std::string(trimmedName(program))};
  to.entry = region_.findProgram(to.program);
  to.length = areaLength(areaSize, length);
  if (!to.entry) to.resp = Resp::PgmIdErr;
  else if (to.length < 0) to.resp = Resp::LengErr;
  return to;
}

Resp Task::link(const LinkOptions& o) {
  begin(fn::kLink);
  const Transfer to = transfer(o.program, o.commarea.size(), o.length);
  if (to.resp != Resp::Normal) return done(to.resp);

  // runLevel() overwrites these members for the linked program. They are put back only on a normal
  // return; an abend unwinds past this method.
  const std::string callerProgram = program_;
  const Bytes callerCommarea = commarea_;
  const std::uint16_t callerCalen = eib_.eibcalen;
  const int callerDepth = depth_;
  // The linked program gets a view of the caller's area, not a copy, so what it writes there is
  // seen by the caller.
  runLevel(to.entry, to.program, o.commarea.first(static_cast<std::size_t>(to.length)), depth_ + 1);
  program_ = callerProgram;
  commarea_ = callerCommarea;
  eib_.eibcalen = callerCalen;
  depth_ = callerDepth;
  eib_.eibfn = fn::kLink;
  return done(Resp::Normal);
}

Resp Task::xctl(const XctlOptions& o) {
  begin(fn::kXctl);
  Transfer to = transfer(o.program, o.commarea.size(), o.length);
  if (to.resp != Resp::Normal) return done(to.resp);
  done(Resp::Normal);
  // Copied before the throw, because the area may lie in storage of the program that is being
  // unwound.
  std::vector<char> commarea(o.commarea.begin(), o.commarea.begin() + to.length);
  leave(std::make_exception_ptr(XctlUnwind{to.entry, std::move(to.program), std::move(commarea)}));
}

// Both forms of RETURN share these checks. A failed one raises before any ending is recorded, so
// the program is still running and may go on.
ReturnUnwind Task::returning(const ReturnOptions& o) {
  begin(fn::kReturn);
  const std::string transid(trimmedName(o.transid));
  if (!transid.empty()) {
    // A LINKed program returns to its caller, and only a terminal's task has a next input.
    if (depth_ > 0 || !setup_.terminal || !region_.transactionDefined(transid))
      raise(done(Resp::InvReq));
  }
  const int length = areaLength(o.commarea.size(), o.length);
  if (length < 0) raise(done(Resp::LengErr));
  done(Resp::Normal);
  return ReturnUnwind{transid, std::vector<char>(o.commarea.begin(), o.commarea.begin() + length)};
}

void Task::returnTo(const ReturnOptions& o) { leave(std::make_exception_ptr(returning(o))); }

// Unlike returnTo(), this does not throw: the program runs on to its own end, but a further
// command meets refuseAfterEnd().
void Task::returnAtEnd(const ReturnOptions& o) { returned_ = returning(o); }

void Task::abend(std::string_view code) {
  begin(fn::kAbend);
  // Blanks are trimmed first, then at most 4 characters kept: "ABCDEF" abends as "ABCD", and
  // blanks alone take the no-code branch.
  std::string given(trimmedName(code).substr(0, 4));
  if (given.empty())
    leave(std::make_exception_ptr(
        AbendUnwind{std::string(abend::kNoCode.code), std::string(abend::kNoCode.meaning)}));
  leave(std::make_exception_ptr(AbendUnwind{given, "IN " + program_}));
}

// ---- interval control ---------------------------------------------------------------

Resp Task::asktime() {
  begin(fn::kAsktime);
  const LocalTime now = region_.now();
  eib_.eibdate = eibDate(now);
  eib_.eibtime = eibTime(now);
  return done(Resp::Normal);
}

Resp Task::start(const StartOptions& o) {
  begin(fn::kStart);
  const std::string transid(trimmedName(o.transid));
  const std::string termid(trimmedName(o.termid));
  if (!region_.transactionDefined(transid)) return done(Resp::TransIdErr);
  if (!termid.empty() && !region_.terminalDefined(termid)) return done(Resp::TermIdErr);
  // Only an immediate start is offered; a delayed one is refused rather than run early.
  if (o.interval != 0) return done(Resp::InvReq);
  StartRequest request{transid, termid, std::nullopt};
  // An empty area with length 0 means a START without data; an empty area with length 5 goes on to
  // LENGERR.
  if (!o.from.empty() || o.length != 0) {
    const int length = areaLength(o.from.size(), o.length);
    if (length < 0) return done(Resp::LengErr);
    request.data.emplace(o.from.data(), static_cast<std::size_t>(length));
  }
  // Nothing is started here: the request only joins the outcome, where an abend before the next
  // commit removes it.
  outcome_.starts.push_back(std::move(request));
  return done(Resp::Normal);
}

Resp Task::retrieve(const RetrieveOptions& o) {
  begin(fn::kRetrieve);
  // No data at all: NOTFND; the one data record already retrieved: ENDFILE.
  if (!setup_.startData) return done(Resp::NotFnd);
  if (retrieved_) return done(Resp::EndFile);
  // Set before the move, so a retrieve that ends in LENGERR has used up the record too.
  retrieved_ = true;
  const std::string& data = *setup_.startData;
  std::size_t room = o.into.size();
  // The smaller of area and LENGTH limits the move, and a negative LENGTH counts as 0. With an
  // 80-byte area, LENGTH 20 and 50 bytes of data, 20 are moved, LENGTH becomes 50 and the answer
  // is LENGERR.
  if (o.length) room = std::min(room, static_cast<std::size_t>(std::max(*o.length, 0)));
  const std::size_t moved = std::min(room, data.size());
  std::memcpy(o.into.data(), data.data(), moved);
  if (o.length) *o.length = static_cast<int>(data.size());
  return done(data.size() > room ? Resp::LengErr : Resp::Normal);
}

std::string Task::assignStartcode() {
  begin(fn::kAssign);
  done(Resp::Normal);
  return std::string(setup_.startcode);
}

// ---- temporary storage --------------------------------------------------------------

Resp Task::writeq(const WriteqOptions& o) {
  begin(fn::kWriteqTs);
  return done(region_.tempStorage().writeq(o));
}

Resp Task::readq(const ReadqOptions& o) {
  begin(fn::kReadqTs);
  return done(region_.tempStorage().readq(o));
}

Resp Task::deleteq(std::string_view queue) {
  begin(fn::kDeleteqTs);
  return done(region_.tempStorage().deleteq(queue));
}

// ---- file control -------------------------------------------------------------------

Resp Task::read(const ReadOptions& o) { begin(fn::kRead); return done(files_.read(o)); }
Resp Task::write(const WriteOptions& o) { begin(fn::kWrite); return done(files_.write(o)); }
Resp Task::rewrite(const RewriteOptions& o) { begin(fn::kRewrite); return done(files_.rewrite(o)); }
Resp Task::erase(const DeleteOptions& o) { begin(fn::kDelete); return done(files_.erase(o)); }
Resp Task::unlock(std::string_view f) { begin(fn::kUnlock); return done(files_.unlock(f)); }
Resp Task::startbr(const StartbrOptions& o) { begin(fn::kStartbr); return done(files_.startbr(o)); }
Resp Task::readnext(const ReadnextOptions& o) { begin(fn::kReadnext); return done(files_.readnext(o)); }
Resp Task::readprev(const ReadnextOptions& o) { begin(fn::kReadprev); return done(files_.readprev(o)); }
Resp Task::resetbr(const ResetbrOptions& o) { begin(fn::kResetbr); return done(files_.resetbr(o)); }
Resp Task::endbr(std::string_view f, int reqid) { begin(fn::kEndbr); return done(files_.endbr(f, reqid)); }
Resp Task::inquireFile(std::string_view f) { begin(fn::kInquireFile); return done(files_.inquireFile(f)); }

Resp Task::syncpoint() {
  begin(fn::kSyncpoint);
  // An external caller's unit of work is ended by its own closing call, not by the program.
  if (!setup_.ownsUnitOfWork) return done(Resp::InvReq);
  // When commit() throws, committed() is skipped, so held output is not sent and the STARTs do not
  // count as kept.
  files_.commit();
  committed();
  return done(Resp::Normal);
}

}  // namespace detail

// The Task lives only for this call, so anything the setup refers to, and the region, must last
// until it returns.
TaskOutcome runTask(Region& region, TaskSetup setup) {
  detail::Task task(region, std::move(setup));
  return task.run();
}

}  // namespace cics
