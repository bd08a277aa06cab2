// RLFAADRV: runs one file-control request of an 8400-byte DriverCommarea on any file the
// server defines, named by the caller, and returns the area with the command's response
// as its FileRequestCode. Unlike the control-file driver it puts in no defaults and writes
// no message text: the installer's resource load uses it on the server's own tables and
// needs every field used exactly as sent. It keeps nothing between calls; a browse or a
// record held for update lasts as long as the caller's unit of work.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cics/api.h"
#include "formats/driver_request.h"

namespace {

using D = formats::DriverCommarea;
using cics::Resp;
namespace code = formats::FileRequestCode;

constexpr int kCommareaLength = D::kGeneralLength;
constexpr bytes::Field kRecordArea = D::recordArea(kCommareaLength);
// A COMMAREA shorter than the request area cannot hold a request: the task abends so that
// the caller hears of it through the external call, never with a half-read request.
constexpr std::string_view kShortCommareaAbend = "RFAL";

// The response, as the two digits callers know it by.
std::string requestCode(Resp resp) {
  const int digits = std::abs(cics::value(resp)) % 100;
  return {static_cast<char>('0' + digits / 10), static_cast<char>('0' + digits % 10)};
}

// One request, read through the working copy of the area.
class Request {
 public:
  explicit Request(const bytes::Area& area) : area_(area) {}

  std::string_view command() const { return area_.text(D::kCommand); }
  // File names are used as sent: an undefined one is the server's DSIDERR.
  std::string_view file() const { return area_.text(D::kFileName); }
  bool byRrn() const { return flag(D::kAccessType) == 'R'; }
  // What validation leaves besides key and RRN access.
  bool byRba() const { return flag(D::kAccessType) != ' ' && !byRrn(); }
  bool byKey() const { return flag(D::kAccessType) == ' '; }
  bool generic() const { return flag(D::kGenericFlag) != ' '; }
  bool update() const { return flag(D::kUpdateFlag) != ' '; }
  bool deleteByKey() const { return flag(D::kDeleteByKey) == 'Y'; }
  char comparison() const { return flag(D::kComparison); }
  int keyLength() const { return static_cast<int>(*area_.number(D::kKeyLength)); }
  int recordLength() const { return static_cast<int>(*area_.number(D::kRecordLength)); }
  void setRecordLength(int length) const { area_.setNumber(D::kRecordLength, length); }
  cics::Bytes recordId() const { return area_.raw(D::kRecordId); }
  // RIDFLD: the key, or the 4-byte number at the start of recordId.
  cics::Bytes ridfld() const { return byKey() ? recordId() : recordId().first(4); }
  cics::Bytes recordArea() const { return area_.raw(kRecordArea); }
  // Validation keeps the lengths within the area.
  cics::ConstBytes record() const {
    return recordArea().first(static_cast<std::size_t>(recordLength()));
  }

 private:
  char flag(const bytes::Field& f) const { return area_.text(f).front(); }
  bytes::Area area_;
};

Resp readRecord(cics::Api& cics, const Request& r) {
  int length = r.recordLength();
  // Relative reads are always equal reads.
  const Resp resp = cics.read({.file = r.file(),
                               .into = r.recordArea(),
                               .length = &length,
                               .ridfld = r.ridfld(),
                               .keyLength = r.byKey() ? r.keyLength() : 0,
                               .generic = r.byKey() && r.generic(),
                               .match = r.byKey() && r.comparison() != 'E' ? cics::KeyMatch::Gteq
                                                                           : cics::KeyMatch::Equal,
                               .rrn = r.byRrn(),
                               .rba = r.byRba(),
                               .update = r.update()});
  if (resp == Resp::Normal || resp == Resp::LengErr) r.setRecordLength(length);
  return resp;
}

// The server refuses every access by relative byte address; the forms of it that file
// control has no option for get the same answer.
constexpr Resp kNoRbaAccess = Resp::InvReq;

Resp writeRecord(cics::Api& cics, const Request& r) {
  if (r.byRba()) return kNoRbaAccess;
  return cics.write({.file = r.file(),
                     .from = r.record(),
                     .length = r.recordLength(),
                     .ridfld = r.ridfld(),
                     .keyLength = r.byKey() ? r.keyLength() : 0,
                     .rrn = r.byRrn()});
}

Resp positionBrowse(cics::Api& cics, const Request& r, bool reset) {
  if (r.byRba()) return kNoRbaAccess;
  const auto match = r.comparison() == 'G' ? cics::KeyMatch::Gteq : cics::KeyMatch::Equal;
  const int keyLength = r.byKey() ? r.keyLength() : 0;
  const bool generic = r.byKey() && r.generic();
  return reset ? cics.resetbr({.file = r.file(), .ridfld = r.ridfld(), .keyLength = keyLength,
                               .generic = generic, .match = match, .rrn = r.byRrn()})
               : cics.startbr({.file = r.file(), .ridfld = r.ridfld(), .keyLength = keyLength,
                               .generic = generic, .match = match, .rrn = r.byRrn()});
}

Resp readInBrowse(cics::Api& cics, const Request& r, bool backwards) {
  if (r.byRba()) return kNoRbaAccess;
  int length = r.recordLength();
  const cics::ReadnextOptions options{.file = r.file(),
                                      .into = r.recordArea(),
                                      .length = &length,
                                      .ridfld = r.ridfld(),
                                      .keyLength = r.byKey() ? r.keyLength() : 0,
                                      .rrn = r.byRrn()};
  const Resp resp = backwards ? cics.readprev(options) : cics.readnext(options);
  if (resp == Resp::Normal || resp == Resp::LengErr) r.setRecordLength(length);
  return resp;
}

Resp deleteRecord(cics::Api& cics, const Request& r) {
  // By key with the key length as sent, or the record read for update; never generic.
  if (r.deleteByKey())
    return cics.erase({.file = r.file(), .ridfld = r.recordId(), .keyLength = r.keyLength()});
  return cics.erase({.file = r.file(), .ridfld = {}});
}

Resp execute(cics::Api& cics, const Request& r) {
  const std::string_view command = r.command();
  if (command == "READ    ") return readRecord(cics, r);
  if (command == "WRITE   ") return writeRecord(cics, r);
  if (command == "REWRITE ")
    return cics.rewrite({.file = r.file(), .from = r.record(), .length = r.recordLength()});
  if (command == "STARTBR ") return positionBrowse(cics, r, false);
  if (command == "RESETBR ") return positionBrowse(cics, r, true);
  if (command == "READNEXT") return readInBrowse(cics, r, false);
  if (command == "READPREV") return readInBrowse(cics, r, true);
  if (command == "ENDBR   ") return cics.endbr(r.file());
  if (command == "DELETE  ") return deleteRecord(cics, r);
  return cics.unlock(r.file());  // UNLOCK: the only name validation leaves
}

}  // namespace

RECLENS_PROGRAM(RLFAADRV) {
  const cics::Bytes commarea = cics.commarea();
  if (commarea.size() < static_cast<std::size_t>(kCommareaLength)) cics.abend(kShortCommareaAbend);

  // An abend inside a command ends the task before the copy goes back: the caller's area
  // stays as it sent it and the abend code reaches it through the external call.
  std::array<char, kCommareaLength> copy;
  std::memcpy(copy.data(), commarea.data(), copy.size());
  const bytes::Area area(copy);
  if (formats::validateFileRequest(area) == code::kNormal)
    area.setText(D::kReturnCode, requestCode(execute(cics, Request(area))));

  std::memcpy(commarea.data(), copy.data(), copy.size());
  cics.returnAtEnd({});
}
