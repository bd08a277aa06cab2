// PF1: on to the field-by-field view of the record. A layout named on the command line goes
// straight there when its first field record is stored; with an empty command line the
// view parks its whole area in RLN0 + terminal id and lets the layout pick list choose, which
// hands the area back (restored) to the layout view, or to this view.
#include <array>

#include "command_line.h"
#include "formats/control_file.h"
#include "record_maps.h"
#include "record_messages.h"
#include "record_view.h"

namespace recordview {
namespace {

using cics::Resp;
constexpr std::string_view kLayoutPickList = "RLN001";

}  // namespace

void RecordView::layoutRequest() {
  // The relative-record view leaves the cursor where it was when a transfer fails.
  const int failedCursor = program_.keySequenced ? kCommandPosition : c_->eib().eibcposn;
  const std::string command = commandLine();
  c_->cursor = kCommandPosition;
  if (anyAboveBlank(command)) {
    const std::string layout = command.substr(0, formats::kLayoutNameLength);
    std::array<char, formats::kControlRecordLength> record{};
    const std::string key = formats::fieldRecordKey(layout, 1);
    std::copy(key.begin(), key.end(), record.begin());
    const Resp resp = online::readControlRecord(c_->cics, record);
    if (resp == Resp::NotFnd) {
      setMessage(messages::kMapNotFound);
      return brightCommandLine();
    }
    if (resp != Resp::Normal) return showCondition(resp);
    c_->commarea.setText(SC::kLayoutName, layout);
    (void)c_->tryTransfer(program_.layoutView);
    setFlag(SC::kTransferState, 'N');
    setMessage(online::transferFailureText(program_.layoutView, online::transfer_failures::kOnwardResumes));
    send(failedCursor);
  }

  const std::string savedQueue = c_->terminalQueue(online::queue_prefix::kRecordViewSaved);
  c_->deleteTerminalQueue(online::queue_prefix::kRecordViewSaved);
  c_->commarea.setText(SC::kCallerProgram, program_.screen.program);
  int item = 0;
  const std::string pickListUnavailable =
      online::transferFailureText(kLayoutPickList, online::transfer_failures::kOnward);
  if (c_->cics.writeq({.queue = savedQueue, .from = c_->commarea.bytes(), .length = SC::kLength, .item = &item}) !=
      Resp::Normal) {
    setFlag(SC::kTransferState, 'N');
    setMessage(pickListUnavailable);
    send(failedCursor);
  }
  (void)c_->tryTransfer(kLayoutPickList);
  c_->deleteTerminalQueue(online::queue_prefix::kRecordViewSaved);
  setMessage(pickListUnavailable);
  send(failedCursor);
}

}  // namespace recordview
