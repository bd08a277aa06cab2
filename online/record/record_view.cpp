// The frame of the record view: entry, key dispatch, exits and the screen.
#include "record_view.h"

#include <algorithm>

#include "command_line.h"
#include "record_maps.h"
#include "record_messages.h"

namespace recordview {
namespace {

namespace aid = cics::aid;
using cics::Resp;

constexpr std::string_view kPickList = "RLENSA";
constexpr std::string_view kMenu = "RLENS0";
// Compared with the untrimmed text of the field, so the trailing blanks are part of the value.
constexpr std::string_view kNoLayout = "NOMAP   ";

// Fills in what the two programs' screens have in common; program, transaction, map and record
// list are all that vary.
online::ScreenProgram screenOf(std::string_view program, std::string_view transid, const bms::MapDef& map,
                               std::string_view recordList) {
  return {.program = program,
          .transid = transid,
          .map = &map,
          .mapset = kMapset,
          .messageField = field::kMessage,
          .startText = online::start_text::kWithTransaction,
          .keyHelpField = field::kPfLine,
          .keyHelp = messages::kPfLine,
          .resumesAfterFailedTransfer = true,
          .terminatedProgram = recordList};
}

}  // namespace

// A failed PF3 leaves the view on the screen in the 'X' state: the next key but CLEAR ends
// the session with the "TASK TERMINATED" text.
const ViewProgram kKeySequencedView{
    .screen = screenOf("RLENS3", "RL03", kKeySequencedMap, "RLENS2"),
    .keySequenced = true,
    .conditions = &online::conditions::kRlens3,
    .recordList = "RLENS2",
    .layoutView = "RLENS4",
    .backFailure = online::transfer_failures::kRlens3Back,
    .updatedText = messages::kRecordUpdated};

// With keySequenced false the locator item is read as a packed record number, the header shows
// that number instead of the key figures, and PF9 and PF10 are refused as undefined keys.
const ViewProgram kRelativeRecordView{
    .screen = screenOf("RLENSE", "RL0E", kRelativeRecordMap, "RLENSD"),
    .keySequenced = false,
    .conditions = &online::conditions::kRlense,
    .recordList = "RLENSD",
    .layoutView = "RLENSF",
    .backFailure = online::transfer_failures::kRlenseBack,
    .updatedText = messages::kRelativeRecordUpdated};

// ---- entry ------------------------------------------------------------------------------

void RecordView::entered(online::Conversation& c) {
  c_ = &c;
  if (c.aid() == aid::kClear) {
    // The queue goes first, because clearExit does not return.
    c.deleteTerminalQueue(online::queue_prefix::kRecordLocator);
    clearExit();
  }
}

void RecordView::terminating(online::Conversation& c) {
  c.deleteTerminalQueue(online::queue_prefix::kRecordLocator);
}

void RecordView::beginTask(online::Conversation& c) {
  c_ = &c;
  // A copy, because dispatch turns PF10 into PF8 for the rest of the task.
  key_ = c.aid();
  // Any key but ENTER drops a pending confirmation; any key but PF5 starts the next find
  // afresh at the byte under the cursor.
  if (key_ != aid::kEnter && flag(SC::kUpdateState) == 'U') setFlag(SC::kUpdateState, ' ');
  if (key_ != aid::kPf5) {
    setFlag(SC::kFindMatchState, ' ');
    setFlag(SC::kFindBottomFlag, ' ');
  }
}

void RecordView::firstDisplay(online::Conversation& c) {
  beginTask(c);
  // beginTask keeps the match state when the key is PF5; a first display has no earlier find to
  // continue, so it is cleared for that key too.
  setFlag(SC::kFindMatchState, ' ');
  // returnRedisplay ends in send and so never comes back: at most one of the three displays runs.
  // The missing layout is tested before PF3, so its message is shown whichever key led here.
  if (c.commarea.text(SC::kLayoutName) == kNoLayout) returnRedisplay(true);
  if (key_ == aid::kPf3) returnRedisplay(false);
  firstDisplayPage();
  send(kCommandPosition);
}

void RecordView::resumed(online::Conversation& c) {
  beginTask(c);
  // Leaves before the typed lines are taken, so changes on the screen are dropped. Nothing below
  // runs for PF3, even when the transfer fails.
  if (key_ == aid::kPf3) backToList();
  takeReceivedLines();
  std::string command = commandLine();
  leftJustify(command);
  // The justified text goes back into the map, so the command is also shown from the first column
  // if the screen is sent again.
  setCommandLine(command);
  // Kept for returnRedisplay, which puts the cursor back here after the layout view.
  put(SC::kSavedCursor, c.eib().eibcposn);
  dispatch();
}

// Every case ends in send or keyNotDefined, and neither returns, so there are no breaks. A new
// case that could return would run on into the one below it.
void RecordView::dispatch() {
  // beginTask clears only a pending 'U', so a key change marked 'Y' in an earlier task is still
  // seen here, whatever the key.
  const bool keyChangePending = program_.keySequenced && flag(SC::kUpdateState) == 'Y';
  switch (key_) {
    case aid::kPf7:
    case aid::kPf8:
      scroll(key_ == aid::kPf8);
      send(kCommandPosition);
    case aid::kPf1:
      layoutRequest();
      send(c_->cursor);
    case aid::kPf2:
      toggleDisplayMode();
      send(kCommandPosition);
    case aid::kPf5:
      findRequest();
      send(c_->cursor);
    case aid::kEnter:
      updateFromScreen();
      send(c_->cursor);
    case aid::kPf10:
      if (!keyChangePending) keyNotDefined();
      // Both the view's key and the EIB's are changed before scroll runs, so code that looks at
      // either one finds a PF8.
      key_ = aid::kPf8;
      c_->eib().eibaid = aid::kPf8;
      scroll(true);
      send(kFirstLinePosition);
    case aid::kPf9:
      if (!keyChangePending) keyNotDefined();
      restoreKey();
      send(c_->eib().eibcposn);
    default:
      keyNotDefined();
  }
}

// ---- exits ------------------------------------------------------------------------------

void RecordView::clearExit() {
  // CLEAR goes back to where the session started: the pick list if it came from the file list,
  // otherwise the menu.
  const bool fromFileList = flag(SC::kSessionMode) == online::session_mode::kFromFileList;
  c_->transferControl(fromFileList ? kPickList : kMenu, online::transfer_failures::kRecordViewClear);
}

void RecordView::backToList() {
  (void)c_->tryTransfer(program_.recordList);
  // Reached only when the transfer failed, since a successful one does not come back. The state
  // has to be set before send, which ends the task.
  setFlag(SC::kTransferState, program_.backFailure.transferState);
  c_->layMessage(online::transferFailureText(program_.recordList, program_.backFailure));
  send(c_->eib().eibcposn);
}

void RecordView::keyNotDefined() {
  setMessage(online::kKeyNotDefinedText);
  send(kCommandPosition);
}

// ---- the screen -------------------------------------------------------------------------

void RecordView::send(int cursor) {
  bms::SymbolicMap& map = c_->map;
  // The header is filled from the commarea on every send, so no path to this point has to set it.
  map.setText(field::kFileName, c_->commarea.text(SC::kFileName));
  if (program_.keySequenced) {
    map.setText(field::kKeyPosition, zeroSuppressed(keyPosition(), 5));
    // The field has 5 positions, but keyLength is at most 255, so three digits after two blanks
    // fill it.
    map.setText(field::kKeyLength, "  " + zeroSuppressed(keyLength(), 3));
  } else {
    map.setText(field::kRecordNumber, zeroSuppressed(num(SC::kShownRecordNumber), 5));
  }
  map.setText(field::kRuler, messages::kRuler);
  if (hexMode()) {
    for (int triple = 0; triple < kHexTriples; ++triple)
      map.setAttribute(kLineDataNames[static_cast<std::size_t>(3 * triple)], 'Z');
    map.setAttribute(field::kRuler, '1');
  } else {
    map.setAttribute(field::kRuler, 'Z');
  }
  c_->cursor = cursor;
  c_->sendAndContinue();
}

void RecordView::setMessage(std::string_view text) { c_->setMessage(text); }

// The condition's name on its own line; its value kept for the selection screen.
void RecordView::showCondition(Resp resp) {
  // A condition without a message leaves the reason kept earlier as it was.
  const auto message = online::showCondition(*program_.conditions, resp, c_->map.data(field::kCondition));
  if (message) put(SC::kReturnReason, message->keptValue);
}

void RecordView::refuse(Resp resp, int cursor) {
  showCondition(resp);
  send(cursor);
}

// ReceiveScreen's second step: the record lines as typed. A screen that sent nothing back
// (a PA key) would leave the lines empty, and a following ENTER would take the blanks for
// the record's bytes: the page is built again from the record instead.
void RecordView::takeReceivedLines() {
  if (c_->resp == Resp::MapFail) {
    rebuildCurrentPage();
    return;
  }
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    lines_[k].assign(c_->map.text(kLineDataNames[k]));
    // BMS takes a field that starts with a null as having no data; a blank keeps the line a real
    // one. moveLinesToScreen does the same on the way out.
    if (lines_[k].front() == '\0') lines_[k].front() = ' ';
  }
}

std::string RecordView::commandLine() const { return std::string(c_->map.text(field::kCommand)); }

void RecordView::setCommandLine(std::string_view text) {
  std::span<char> line = c_->map.data(field::kCommand);
  // Blanks first, so that a shorter text leaves nothing of the old command behind it; a text
  // longer than the field is cut at its end.
  std::fill(line.begin(), line.end(), ' ');
  std::copy_n(text.begin(), std::min(text.size(), line.size()), line.begin());
}

// 'I' is bright, unprotected and tagged as modified, so the command comes back with the next key
// even if the user leaves it alone.
void RecordView::brightCommandLine() { c_->map.setAttribute(field::kCommand, 'I'); }

// ---- session fields ---------------------------------------------------------------------

int RecordView::firstByteShown() const {
  // num gives 0 for a field that holds no number; the clamp makes that byte 1, so the result can
  // always serve as a page start.
  return static_cast<int>(std::clamp<std::int64_t>(num(SC::kFirstByteViewed), 1, kRecordBufferLength));
}
int RecordView::lastByteShown() const {
  // 0 is allowed here: an empty page that starts at byte 1 has 0 as its last byte.
  return static_cast<int>(std::clamp<std::int64_t>(num(SC::kLastByteViewed), 0, kRecordBufferLength));
}
int RecordView::recordLength() const {
  return static_cast<int>(std::clamp<std::int64_t>(num(SC::kRecordLength), 0, kRecordBufferLength));
}
int RecordView::keyLength() const {
  // readLocator sizes the locator by this, so the limits keep the key from being empty or longer
  // than 255 bytes.
  return static_cast<int>(std::clamp<std::int64_t>(num(SC::kKeyLength), 1, kMaxKeyLength));
}
int RecordView::keyPosition() const {
  return static_cast<int>(std::clamp<std::int64_t>(num(SC::kKeyPosition), 1, kRecordBufferLength));
}

}  // namespace recordview
