// RLFDRV: runs one file-control request of a DriverCommarea on the control file RLFILE and
// returns the area with its FileRequestCode and message text (and, for reads, the record).
// It keeps nothing between calls; a browse or a record held for update lasts as long as
// the caller's unit of work.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "cics/api.h"
#include "formats/control_file.h"
#include "formats/driver_request.h"

namespace {

using D = formats::DriverCommarea;
using cics::Resp;
namespace code = formats::FileRequestCode;

constexpr int kCommareaLength = D::kControlLength;
// Computed for an area of exactly kCommareaLength bytes, so its width bounds a read even when the
// caller passes a longer COMMAREA.
constexpr bytes::Field kRecordArea = D::recordArea(kCommareaLength);
constexpr int kDefaultReadLength = 5000;
constexpr std::string_view kDataSet = "RLFILE";
// A COMMAREA shorter than the request area cannot hold a request: the task abends so that
// the caller hears of it through the external call, never with a half-read request.
constexpr std::string_view kShortCommareaAbend = "RFCL";

// The driver's texts, by FileRequestCode.
struct Message {
  std::string_view code;
  std::string_view text;
};
constexpr Message kMessages[] = {
    {"00", "NORMAL"},
    {"01", "DUPREC"},
    {"02", "ENDFILE"},
    {"03", "NOTFND"},
    {"04", "NOSPACE"},
    {"80", "INVALID OPERATION"},
    {"81", "INVALID LENGTH"},
    {"82", "INVALID KEYLENGTH"},
    {"90", "INVALID ACCESS TYPE FILE LCOLOC"},
    {"91", "INVALID GENERIC OPTION FILE LCOLOC"},
    {"92", "INVALID COMPARISON  FILE LCOLOC"},
    {"93", "INVALID UPDATE OPTION FILE LCOLOC"},
    {"95", "INVALID DELETE OPTION FILE LCOLOC"},
    {"99", "FILE ACCESS ERROR FOR FILE LCOLOC"},
};
constexpr std::string_view kUnknownCode = "UNKNOWN RETCODE";

std::string_view messageFor(std::string_view requestCode) {
  for (const Message& m : kMessages)
    if (m.code == requestCode) return m.text;
  return kUnknownCode;
}

// The conditions a command handles itself; any other condition is "99".
struct Handled {
  Resp resp;
  std::string_view code;
};

// Turns a response into a FileRequestCode: Normal first, then the caller's own list. The same
// response can thus give different codes: NotFnd is kNotFnd from readRecord but kFileAccessError
// from writeRecord, which does not list it.
std::string_view outcome(Resp resp, std::initializer_list<Handled> handled) {
  if (resp == Resp::Normal) return code::kNormal;
  for (const Handled& h : handled)
    if (h.resp == resp) return h.code;
  return code::kFileAccessError;
}

// One request, read through the working copy of the area.
class Request {
 public:
  explicit Request(const bytes::Area& area) : area_(area) {}

  std::string_view command() const { return area_.text(D::kCommand); }
  bool byRrn() const { return flag(D::kAccessType) == 'R'; }
  bool byRba() const { return flag(D::kAccessType) == 'B'; }
  bool generic() const { return flag(D::kGenericFlag) == 'Y'; }
  bool update() const { return flag(D::kUpdateFlag) == 'Y'; }
  bool deleteByKey() const { return flag(D::kDeleteByKey) == 'Y'; }
  char comparison() const { return flag(D::kComparison); }
  // The field must hold a number by now, since it is dereferenced untested. applyDefaults sets it
  // to the control key length unless genericFlag is 'Y'; then the caller's own value stands.
  int keyLength() const { return static_cast<int>(*area_.number(D::kKeyLength)); }
  int recordLength() const { return static_cast<int>(*area_.number(D::kRecordLength)); }
  // Clamped to what a signed 16-bit number holds: -1 becomes 0 and 40000 becomes 32767.
  void setRecordLength(int length) const {
    area_.setNumber(D::kRecordLength, std::clamp(length, 0, INT16_MAX));
  }
  cics::Bytes recordId() const { return area_.raw(D::kRecordId); }
  // RIDFLD: the key, or the 4-byte number at the start of recordId.
  cics::Bytes ridfld() const { return byRrn() || byRba() ? recordId().first(4) : recordId(); }
  cics::Bytes recordArea() const { return area_.raw(kRecordArea); }
  // What a read may move: the caller's length, never more than the record area holds.
  int readLimit() const { return std::min(recordLength(), kRecordArea.width); }

 private:
  char flag(const bytes::Field& f) const { return area_.text(f).front(); }
  // A view held by value: what is written through it lands in the working copy that RLFDRV hands
  // back, which is why the setter can be const.
  bytes::Area area_;
};

// The length goes in as the limit and comes back through the pointer. Key length, generic option
// and comparison count for keyed reads only; with a record number or byte address they become 0,
// false and Equal.
std::string_view readRecord(cics::Api& cics, const Request& r) {
  int length = r.readLimit();
  const bool keyed = !r.byRrn() && !r.byRba();
  const Resp resp = cics.read({.file = kDataSet,
                               .into = r.recordArea(),
                               .length = &length,
                               .ridfld = r.ridfld(),
                               .keyLength = keyed ? r.keyLength() : 0,
                               .generic = keyed && r.generic(),
                               .match = keyed && r.comparison() != 'E' ? cics::KeyMatch::Gteq
                                                                       : cics::KeyMatch::Equal,
                               .rrn = r.byRrn(),
                               .rba = r.byRba(),
                               .update = r.update()});
  // On a length error the caller also gets the length the read reported, though the return code is
  // then kFileAccessError.
  if (resp == Resp::Normal || resp == Resp::LengErr) r.setRecordLength(length);
  return outcome(resp, {{Resp::NotFnd, code::kNotFnd}});
}

std::string_view writeRecord(cics::Api& cics, const Request& r) {
  // No relative-byte-address form of WRITE exists here: such a request is refused as the
  // server refuses every RBA access.
  if (r.byRba()) return code::kFileAccessError;
  // The record length is used as given, without the limit readLimit sets for reads, so it must lie
  // between 0 and the record area's width by this point.
  const Resp resp = cics.write({.file = kDataSet,
                                .from = r.recordArea().first(static_cast<std::size_t>(r.recordLength())),
                                .length = r.recordLength(),
                                .ridfld = r.ridfld(),
                                .keyLength = r.byRrn() ? 0 : r.keyLength(),
                                .rrn = r.byRrn()});
  return outcome(resp, {{Resp::DupRec, code::kDupRec}, {Resp::NoSpace, code::kNoSpace}});
}

// REWRITE names no record: it replaces the one this unit of work holds from an earlier READ for
// update. No condition is listed, so anything but Normal ends as kFileAccessError.
std::string_view rewriteRecord(cics::Api& cics, const Request& r) {
  const Resp resp = cics.rewrite({.file = kDataSet,
                                  .from = r.recordArea().first(static_cast<std::size_t>(r.recordLength())),
                                  .length = r.recordLength()});
  return outcome(resp, {});
}

std::string_view positionBrowse(cics::Api& cics, const Request& r, bool reset) {
  if (r.byRba()) return code::kFileAccessError;  // as writeRecord
  const bool keyed = !r.byRrn();
  // Equal is the fallback here and only 'G' selects Gteq, the reverse of a keyed readRecord, where
  // everything but 'E' selects Gteq.
  const auto match = r.comparison() == 'G' ? cics::KeyMatch::Gteq : cics::KeyMatch::Equal;
  const int keyLength = keyed ? r.keyLength() : 0;
  const bool generic = keyed && r.generic();
  const Resp resp =
      reset ? cics.resetbr({.file = kDataSet, .ridfld = r.ridfld(), .keyLength = keyLength,
                            .generic = generic, .match = match, .rrn = r.byRrn()})
            : cics.startbr({.file = kDataSet, .ridfld = r.ridfld(), .keyLength = keyLength,
                            .generic = generic, .match = match, .rrn = r.byRrn()});
  return outcome(resp, {{Resp::NotFnd, code::kNotFnd}});
}

std::string_view readInBrowse(cics::Api& cics, const Request& r, bool backwards) {
  int length = r.readLimit();
  const cics::ReadnextOptions options{.file = kDataSet,
                                      .into = r.recordArea(),
                                      .length = &length,
                                      .ridfld = r.ridfld(),
                                      .keyLength = r.byRrn() || r.byRba() ? 0 : r.keyLength(),
                                      .rrn = r.byRrn()};
  // A byte address makes no call at all; InvReq is not among the listed conditions, so it ends as
  // kFileAccessError and the record length stays as it was.
  const Resp resp = r.byRba() ? Resp::InvReq
                    : backwards ? cics.readprev(options)
                                : cics.readnext(options);
  if (resp == Resp::Normal || resp == Resp::LengErr) r.setRecordLength(length);
  return outcome(resp, {{Resp::EndFile, code::kEndFile}, {Resp::NotFnd, code::kNotFnd}});
}

std::string_view deleteRecord(cics::Api& cics, const Request& r) {
  // By key, the full recordId field is passed whatever the access type. Otherwise the empty RIDFLD
  // asks for the record held by an earlier READ for update.
  const Resp resp = r.deleteByKey()
                        ? cics.erase({.file = kDataSet, .ridfld = r.recordId(), .keyLength = r.keyLength()})
                        : cics.erase({.file = kDataSet, .ridfld = {}});
  return outcome(resp, {{Resp::NotFnd, code::kNotFnd}});
}

// Command names are compared with their padding, so the names here are filled out to eight
// characters. The last line takes whatever is left as UNLOCK, so validateFileRequest must have
// passed the request first.
std::string_view execute(cics::Api& cics, const Request& r) {
  const std::string_view command = r.command();
  if (command == "READ    ") return readRecord(cics, r);
  if (command == "WRITE   ") return writeRecord(cics, r);
  if (command == "REWRITE ") return rewriteRecord(cics, r);
  if (command == "STARTBR ") return positionBrowse(cics, r, false);
  if (command == "RESETBR ") return positionBrowse(cics, r, true);
  if (command == "READNEXT") return readInBrowse(cics, r, false);
  if (command == "READPREV") return readInBrowse(cics, r, true);
  if (command == "ENDBR   ") return outcome(cics.endbr(kDataSet), {});
  if (command == "DELETE  ") return deleteRecord(cics, r);
  return outcome(cics.unlock(kDataSet), {});  // UNLOCK: the only name validation leaves
}

// Must run before validation, which sees these values in place of the caller's. A READ sent with
// record length 80, key length 10 and genericFlag blank goes on with 5000 and the control key
// length; with genericFlag 'Y' the 10 stays. WRITE and REWRITE keep their record length because it
// says how much data to store.
void applyDefaults(const bytes::Area& area) {
  area.setText(D::kFileName, kDataSet);
  const std::string_view command = area.text(D::kCommand);
  if (command != "WRITE   " && command != "REWRITE ")
    area.setNumber(D::kRecordLength, kDefaultReadLength);
  if (area.text(D::kGenericFlag) != "Y") area.setNumber(D::kKeyLength, formats::kControlKeyLength);
}

}  // namespace

RECLENS_PROGRAM(RLFDRV) {
  const cics::Bytes commarea = cics.commarea();
  if (commarea.size() < static_cast<std::size_t>(kCommareaLength)) cics.abend(kShortCommareaAbend);

  std::array<char, kCommareaLength> copy;
  std::memcpy(copy.data(), commarea.data(), copy.size());
  const bytes::Area area(copy);
  applyDefaults(area);
  std::string_view result = formats::validateFileRequest(area);
  if (result == code::kNormal) result = execute(cics, Request(area));
  area.setText(D::kReturnCode, result);
  area.setText(D::kMessageText, messageFor(result));

  std::memcpy(commarea.data(), copy.data(), copy.size());
  cics.returnAtEnd({});
}
