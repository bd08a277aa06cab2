// The frame of the record list: entry, key dispatch, exits and the screen.
#include "list_program.h"

#include <algorithm>

#include "list_maps.h"
#include "list_messages.h"
#include "online/transfer.h"

namespace recordlist {
namespace {

namespace aid = cics::aid;
using cics::Resp;

constexpr std::string_view kSelectionScreen = "RLENS1";
constexpr std::string_view kRelativeSelectionScreen = "RLENSC";
constexpr std::string_view kPickList = "RLENSA";
constexpr std::string_view kMenu = "RLENS0";

// The result keeps the address of the map, so the map has to outlive it; both callers pass an
// element of kListMaps, which lives as long as the program.
online::ScreenProgram screenOf(std::string_view program, std::string_view transid,
                               const bms::MapDef& map, std::string_view previous) {
  return {.program = program,
          .transid = transid,
          .map = &map,
          .mapset = kListMapset,
          .messageField = field::kMessage,
          .startText = messages::kStartText,
          .keyHelpField = field::kPfLine,
          .keyHelp = messages::kPfLine,
          .resumesAfterFailedTransfer = true,
          .terminatedProgram = previous};
}

}  // namespace

// The keySequenced switch decides three things in the code below: which RecordFile beginTask
// creates, which header figures layList fills, and whether a key pretest is possible at all.
const ListProgram kKeySequencedList{
    .screen = screenOf("RLENS2", "RL02", kKeySequencedMap, kSelectionScreen),
    .keySequenced = true,
    .conditionSubset = &online::conditions::kRlens2,
    .recordView = "RLENS3",
    .emptyFileReason = 13,
    .rereadError = "READ GTEQ ERROR",
    .anchorReadError = "READ GTEQ DATASET ERROR"};

const ListProgram kRelativeRecordList{
    .screen = screenOf("RLENSD", "RL0D", kRelativeRecordMap, kRelativeSelectionScreen),
    .keySequenced = false,
    .conditionSubset = &online::conditions::kRlensd,
    .recordView = "RLENSE",
    .emptyFileReason = 20,
    .rereadError = "READ ERROR",
    .anchorReadError = "READ DATASET ERROR"};

// ---- entry ------------------------------------------------------------------------------

void RecordList::entered(online::Conversation& c) {
  c_ = &c;
  // CLEAR is handled before beginTask has made queue_, so the queue is deleted by its prefix
  // through the conversation. c_ must be set first, since clearExit and all it calls work through
  // it.
  if (c.aid() == aid::kClear) {
    c.deleteTerminalQueue(online::queue_prefix::kRecordLocator);
    clearExit();
  }
}

void RecordList::terminating(online::Conversation& c) {
  c.deleteTerminalQueue(online::queue_prefix::kRecordLocator);
}

// The order matters: c_ comes first because the session field helpers read through it, file_
// precedes queue_ because it supplies the item length, and selection_ and prepared_ must be loaded
// before prepareRecordTests combines them.
void RecordList::beginTask(online::Conversation& c) {
  c_ = &c;
  key_ = c.aid();
  setFlag(SC::kDeletedNoticeFlag, ' ');
  // A pending deletion survives only from one PF11 to the next. Paging or scrolling in between
  // blanks the flag, so the following PF11 highlights again instead of deleting.
  if (key_ != aid::kPf11) setFlag(SC::kDeletePending, ' ');
  const FileFigures figures = fileFigures();
  file_ = program_.keySequenced ? keySequencedFile(c.cics, figures) : relativeRecordFile(c.cics, figures);
  queue_ = std::make_unique<LocatorQueue>(c.cics, file_->itemLength());
  selection_ = selection();
  prepared_ = loadPrepared();
  prepareRecordTests();
}

void RecordList::prepareRecordTests() {
  recordTest_ = RecordTest(selection_, prepared_);
  // highKey is the number of a condition, 1 to 3, with 0 for none; without such a condition, or
  // with an empty selection, the pretest stays off.
  keyPretested_ = program_.keySequenced && prepared_.highKey != 0 && selection_.anyPresent();
}

void RecordList::firstDisplay(online::Conversation& c) {
  beginTask(c);
  // PF3 here means coming back from the record view. returnFromRecordView ends in sendList, so the
  // new list below is built just for the other keys.
  if (key_ == aid::kPf3) returnFromRecordView();
  setFlag(SC::kListDisplayMode, ' ');
  newList();
}

void RecordList::resumed(online::Conversation& c) {
  // MAPFAIL means that no map data arrived. The list fields carry the modified-data tag and come
  // back with other keys, so dispatch has to rebuild the page only in this case.
  const bool nothingReceived = c.resp == Resp::MapFail;
  beginTask(c);
  put(SC::kReturnReason, 0);
  // Kept in the session area because firstDisplay does not store it: after the record view the
  // cursor returns to where it stood when PF1 was pressed.
  put(SC::kSavedCursorPosition, c.eib().eibcposn);
  justifyCommandLine();
  dispatch(nothingReceived);
}

// The keys that page and scroll return with the list laid out: the frame sends it and
// continues the conversation, as sendList does, without unwinding to it.
void RecordList::dispatch(bool nothingReceived) {
  // The paging and scrolling cases return to the frame. The cases from PF11 down have no break,
  // because each ends in a send or a transfer that does not come back; a call that returned would
  // run into the next case.
  switch (key_) {
    case aid::kPf8:
      bytePositionField();
      pageForward();
      return layList(kCommandPosition);
    case aid::kPf7:
      bytePositionField();
      pageBack();
      return layList(kCommandPosition);
    case aid::kPf2:
      bytePositionField();
      toggleDisplayMode();
      return layList(kCommandPosition);
    case aid::kPf9:
    case aid::kPf10:
      byteStepCommand();
      bytePositionField();
      horizontalScroll();
      return layList(kCommandPosition);
    case aid::kPf11:
      // The argument is evaluated first: with the cursor off the record lines, cursorRecordItem
      // sends its message itself and deleteFromList is not entered.
      deleteFromList(cursorRecordItem());
    case aid::kPf4:
      setFlag(SC::kEndOfFileFlag, 'N');
      setFlag(SC::kListDisplayMode, ' ');
      newList();
    case aid::kPf1:
      selectRecordForView();
      // Reached only with a record item above 0, as selectRecordForView sends the list again for a
      // line without a record.
      recordViewExit();
    case aid::kPf3:
    case aid::kClear:
      pf3Exit();
    default:
      // A key that sends no data (the PA keys) brought nothing of the page back.
      if (nothingReceived) redisplayPage(hexMode(), false);
      setMessage(messages::kKeyNotDefined);
      sendList(kCommandPosition);
  }
}

// ---- exits ------------------------------------------------------------------------------

void RecordList::pf3Exit() {
  // Blank flags load as condition number 0, so a later loadPrepared finds no low or high key
  // condition left from this list.
  setFlag(SC::kLowKeyCondition, ' ');
  setFlag(SC::kHighKeyCondition, ' ');
  setFlag(SC::kDeletedNoticeFlag, ' ');  // a list that cannot be shown names no deletion
  queue_->remove();
  // Only a relative-record list whose path flag is 'R' goes back to RLENSC; without the flag it
  // goes to RLENS1, as a key-sequenced list does.
  const bool toRelativeSelection = !program_.keySequenced && flag(SC::kRelativePathFlag) == 'R';
  const std::string_view target = toRelativeSelection ? kRelativeSelectionScreen : kSelectionScreen;
  (void)c_->tryTransfer(target);
  // tryTransfer comes back only when the transfer failed, so from here on the list stays on the
  // screen with the failure text and the cursor where it was.
  setFlag(SC::kTransferState, 'X');
  setMessage(online::transferFailureText(target, online::transfer_failures::kListBack));
  sendList(c_->eib().eibcposn);
}

// Uses neither file_ nor queue_, because entered calls it before beginTask has created them.
void RecordList::clearExit() {
  const std::string_view target = flag(SC::kSessionMode) == online::session_mode::kFromFileList ? kPickList : kMenu;
  (void)c_->tryTransfer(target);
  setFlag(SC::kTransferState, 'X');
  setMessage(online::transferFailureText(target, online::transfer_failures::kListClear));
  sendList(c_->eib().eibcposn);
}

// Unlike pf3Exit this leaves the locator queue in place, since the page is shown again from its
// items when the user returns. A failed transfer is marked 'N' here, not 'X'.
void RecordList::recordViewExit() {
  (void)c_->tryTransfer(program_.recordView);
  setFlag(SC::kTransferState, 'N');
  setMessage(online::transferFailureText(program_.recordView, online::transfer_failures::kOnwardResumes));
  sendList(c_->eib().eibcposn);
}

// ---- the screen -------------------------------------------------------------------------

void RecordList::sendList(int cursor) {
  // Callers count on control not coming back. After a refused read, for example, deleteFromList
  // would otherwise go on to deleteRecord.
  layList(cursor);
  c_->sendAndContinue();
}

void RecordList::layList(int cursor) {
  bms::SymbolicMap& map = c_->map;
  if (program_.keySequenced) {
    map.setText(field::kKeyPosition, zeroSuppressed(num(SC::kKeyPosition), 5));
    // The three-digit length is padded to the five characters of its field: 12 becomes three
    // blanks and "12".
    map.setText(field::kKeyLength, "  " + zeroSuppressed(num(SC::kKeyLength), 3));
  } else {
    map.setText(field::kRecordLength, zeroSuppressed(num(SC::kMaxRecordLength), 5));
  }
  // Laid last, the notice replaces a message set earlier in the task; blanking the flag afterwards
  // shows it once.
  if (flag(SC::kDeletedNoticeFlag) == 'X') setMessage(deletionNotice_);
  setFlag(SC::kDeletedNoticeFlag, ' ');
  if (key_ != aid::kPf11 && hexMode())
    for (int triple = 0; triple < 5; ++triple) map.setAttribute(kLineDataNames[static_cast<std::size_t>(triple * 3)], '9');
  map.setText(field::kFileName, c_->commarea.text(SC::kFileName));
  c_->cursor = cursor;
}

void RecordList::setMessage(std::string_view text) { c_->setMessage(text); }

// The condition's name on the status line; its value kept for the selection screen.
void RecordList::showCondition(Resp resp) {
  const auto message = online::respConditionText(*program_.conditionSubset, resp);
  // A response without a text in this program's subset leaves both the status line and the kept
  // reason as they were.
  if (!message) return;
  c_->map.setText(field::kStatus, message->text);
  put(SC::kReturnReason, message->keptValue);
}

// ---- session fields ---------------------------------------------------------------------

// No limit ("00000") is the most one browse reads. The area keeps the limit as the user
// gave it, so that the selection screen shows it again as it was typed.
int RecordList::readLimit() const {
  const std::int64_t limit = num(SC::kReadLimit);
  return limit > 0 ? static_cast<int>(limit) : 99999;
}

// The clamps keep at least one byte of key and of record, because KeySequencedFile sizes its
// buffers from these figures and subtracts 1 from the key position.
FileFigures RecordList::fileFigures() const {
  FileFigures f;
  f.fileName = std::string(c_->commarea.text(SC::kFileName));
  // Held unclamped because it may serve as the start record number below, where a cut to
  // kMaxKeyLength would change the number.
  const std::int64_t keyLength = num(SC::kKeyLength);
  f.keyLength = static_cast<int>(std::clamp<std::int64_t>(keyLength, 1, kMaxKeyLength));
  f.keyPosition = static_cast<int>(std::clamp<std::int64_t>(num(SC::kKeyPosition), 1, kMaxRecordLength));
  f.maxRecordLength = static_cast<int>(std::clamp<std::int64_t>(num(SC::kMaxRecordLength), 1, kMaxRecordLength));
  // The relative-record selection screen passes all five digits of the start number in a
  // field of its own; keyLength keeps only the last three.
  const auto startNumber = c_->commarea.number(SC::kStartRecordNumber);
  f.startRecordNumber = static_cast<int>(startNumber ? *startNumber : keyLength);
  return f;
}

Selection RecordList::selection() const {
  Selection s;
  const online::SessionCommareaCopy& a = c_->commarea;
  for (int n = 0; n < 3; ++n) {
    ConditionInput& c = s.conditions[static_cast<std::size_t>(n)];
    c.type = a.flag(SC::kConditionType[n]);
    // A field that does not hold a number counts as 0.
    c.length = static_cast<int>(a.number(SC::kConditionLength[n]).value_or(0));
    c.value = std::string(a.text(SC::kConditionValue[n]));
    c.start = static_cast<int>(a.number(SC::kConditionStart[n]).value_or(0));
    c.op = std::string(a.text(SC::kConditionOperator[n]));
  }
  s.connectors = {std::string(a.text(SC::kConditionConnector[0])),
                  std::string(a.text(SC::kConditionConnector[1]))};
  return s;
}

void RecordList::storePrepared(const PreparedConditions& p) {
  for (int n = 0; n < 3; ++n) {
    const auto i = static_cast<std::size_t>(n);
    c_->commarea.setText(SC::kConditionHex[n], p.hex[i]);
    setFlag(SC::kConditionOnKey[n], p.onKey[i] ? 'Y' : ' ');
    put(SC::kConditionByteCount[n], p.byteCount[i]);
    // The bytes are stored for key conditions only, so what loadPrepared returns in bytes has
    // meaning only where onKey is set.
    if (p.onKey[i]) c_->commarea.setText(SC::kConditionBytes[n], p.bytes[i]);
  }
  // One character holds the condition number: 2 is stored as '2' and 0 as a blank. loadPrepared
  // reverses this, so the two must change together.
  auto digit = [](int n) { return n == 0 ? ' ' : static_cast<char>('0' + n); };
  setFlag(SC::kLowKeyCondition, digit(p.lowKey));
  setFlag(SC::kHighKeyCondition, digit(p.highKey));
}

PreparedConditions RecordList::loadPrepared() const {
  PreparedConditions p;
  for (int n = 0; n < 3; ++n) {
    const auto i = static_cast<std::size_t>(n);
    p.hex[i] = std::string(c_->commarea.text(SC::kConditionHex[n]));
    p.bytes[i] = std::string(c_->commarea.text(SC::kConditionBytes[n]));
    // The count is held between 0 and kConditionValueLength, whatever the session area contains.
    p.byteCount[i] = static_cast<int>(std::clamp<std::int64_t>(num(SC::kConditionByteCount[n]), 0, kConditionValueLength));
    p.onKey[i] = flag(SC::kConditionOnKey[n]) == 'Y';
  }
  // Anything but '1' to '3', a blank included, reads as 0, meaning no such condition.
  auto number = [](char c) { return c >= '1' && c <= '3' ? c - '0' : 0; };
  p.lowKey = number(flag(SC::kLowKeyCondition));
  p.highKey = number(flag(SC::kHighKeyCondition));
  return p;
}

}  // namespace recordlist
