/*
 * Checks a file-control request in its DriverCommarea before any command is run. The checks go in
 * a fixed order and the first to fail decides the code, which is stored in the area and also
 * returned. Command groups select the fields to test, so a stray value in a field outside them
 * passes. RLFAADRV executes only what comes back as kNormal, and its final branch relies on the
 * command list here.
 */
#include "formats/driver_request.h"

#include <algorithm>
#include <initializer_list>

namespace formats {
namespace {

using D = DriverCommarea;
namespace code = FileRequestCode;

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), value) != names.end();
}

// Commands are compared as the eight characters the caller sent: exact case, blank-padded.
const std::initializer_list<std::string_view> kCommands = {
    "READ    ", "WRITE   ", "REWRITE ", "STARTBR ", "RESETBR ",
    "READNEXT", "READPREV", "ENDBR   ", "DELETE  ", "UNLOCK  "};
const std::initializer_list<std::string_view> kWithRecordLength = {
    "READ    ", "WRITE   ", "REWRITE ", "READNEXT", "READPREV"};
const std::initializer_list<std::string_view> kWithRidfld = {
    "READ    ", "WRITE   ", "STARTBR ", "RESETBR ", "READNEXT", "READPREV"};
const std::initializer_list<std::string_view> kPositioning = {"READ    ", "STARTBR ",
                                                                  "RESETBR "};

std::string_view firstFailingCheck(const bytes::Area& request) {
  const std::string_view command = request.text(D::kCommand);
  const std::string_view access = request.text(D::kAccessType);
  const std::string_view generic = request.text(D::kGenericFlag);
  const auto recordLength = *request.number(D::kRecordLength);
  const auto keyLength = *request.number(D::kKeyLength);
  // Taken from the size of the area passed in, so the limit follows the caller's COMMAREA: in 8400
  // bytes a WRITE of 8201 is refused, a READ of 8201 is not.
  const int recordAreaLength = static_cast<int>(request.bytes().size()) - D::kRecordAreaOffset;
  const bool byKey = access == " ";

  // Comes first since the later checks assume a known command; "READNEX " ends here whatever its
  // other fields hold.
  if (!isOneOf(command, kCommands)) return code::kInvalidOperation;
  if (isOneOf(command, kWithRecordLength)) {
    if (recordLength <= 0) return code::kInvalidLength;
    // A read moves at most what recordArea holds; a record to write must come from it.
    if (isOneOf(command, {"WRITE   ", "REWRITE "}) && recordLength > recordAreaLength)
      return code::kInvalidLength;
  }
  if (isOneOf(command, kWithRidfld) && !isOneOf(access, {" ", "B", "R"}))
    return code::kInvalidAccessType;
  // DELETE is not in the group, so its key length goes to the server unchecked.
  if (byKey && isOneOf(command, kWithRidfld) &&
      (keyLength <= 0 || keyLength > D::kRecordId.width))
    return code::kInvalidKeyLength;
  if (byKey && isOneOf(command, kPositioning) && !isOneOf(generic, {" ", "Y"}))
    return code::kInvalidGeneric;
  // Access B is left out: such a read passes with any comparison, even X.
  if ((byKey || access == "R") && isOneOf(command, kPositioning) &&
      !isOneOf(request.text(D::kComparison), {"G", "E"}))
    return code::kInvalidComparison;
  if (command == "READ    " && !isOneOf(request.text(D::kUpdateFlag), {" ", "Y"}))
    return code::kInvalidUpdate;
  if (command == "DELETE  " && generic != " ") return code::kInvalidGeneric;
  if (command == "DELETE  " && !isOneOf(request.text(D::kDeleteByKey), {" ", "Y"}))
    return code::kInvalidDelete;
  return code::kNormal;
}

}  // namespace

// The code is stored on success too, and RLFAADRV then replaces it with the command's response.
std::string_view validateFileRequest(const bytes::Area& request) {
  const std::string_view result = firstFailingCheck(request);
  request.setText(D::kReturnCode, result);
  return result;
}

}  // namespace formats
