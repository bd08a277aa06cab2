/*
 * Builds requests to the driver RLFDRV in one COMMAREA and sends them through an ExternalCaller
 * that holds a span over that same area. The driver's answer comes back in place, so returnCode(),
 * messageText() and record() must be read before the next request blanks it.
 */
#include "control_file_calls.h"

#include "formats/control_file.h"

namespace rlnslay {

namespace {
using D = formats::DriverCommarea;
constexpr bytes::Field kRecordArea = D::recordArea(D::kControlLength);
}  // namespace

// The caller refers to this object's own array, so commarea_ must be declared before caller_ and
// the object must stay where it was built.
ControlFileCalls::ControlFileCalls(eci::Credentials credentials)
    : caller_("RLFDRV", commarea_, std::move(credentials)) {
  commarea_.fill(' ');
}

bytes::Area ControlFileCalls::blankRequest(std::string_view command) {
  commarea_.fill(' ');
  area().setText(D::kCommand, command);
  return area();
}

// The key, then blanks to the end of recordId.
void ControlFileCalls::setKey(const bytes::Area& area, std::string_view key) {
  area.setText(D::kRecordId, key);
  // The length is the full key length even for a shorter key, whose trailing blanks then count as
  // part of it.
  area.setNumber(D::kKeyLength, formats::kControlKeyLength);
}

rleci::CallResult ControlFileCalls::checkServer() {
  caller_.clear();
  commarea_.fill(' ');
  const rleci::CallResult check = caller_.request();
  // The closing call depends on the return code alone, so it is also made after an abend that came
  // back with 0. check is a copy and keeps the first outcome.
  if (check.returnCode == 0 && check.loadError.empty()) (void)caller_.close();
  return check;
}

rleci::CallResult ControlFileCalls::readGreaterOrEqual(std::string_view key) {
  const bytes::Area area = blankRequest("READ");
  setKey(area, key);
  area.setText(D::kComparison, "G");
  return caller_.request();
}

rleci::CallResult ControlFileCalls::write(std::string_view record) {
  const bytes::Area area = blankRequest("WRITE");
  // A control-file record begins with its own key, so no separate key is passed.
  setKey(area, record.substr(0, formats::kControlKeyLength));
  area.setText(kRecordArea, record);
  area.setNumber(D::kRecordLength, formats::kControlRecordLength);
  area.setText(D::kComparison, "E");
  return caller_.request();
}

rleci::CallResult ControlFileCalls::deleteByKey(std::string_view key, std::string_view record) {
  const bytes::Area area = blankRequest("DELETE");
  setKey(area, key);
  area.setText(kRecordArea, record);
  area.setText(D::kDeleteByKey, "Y");
  return caller_.request();
}

std::string ControlFileCalls::returnCode() { return std::string(area().text(D::kReturnCode)); }

std::string ControlFileCalls::messageText() {
  return std::string(area().trimmed(D::kMessageText));
}

std::string ControlFileCalls::record() {
  const auto recordArea = area().raw(kRecordArea);
  return std::string(recordArea.data(), static_cast<std::size_t>(formats::kControlRecordLength));
}

}  // namespace rlnslay
