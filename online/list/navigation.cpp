// The command line, the typed byte position, paging by records and scrolling by bytes, and
// the switch between character and hexadecimal lines.
#include <algorithm>
#include <array>

#include "list_maps.h"
#include "list_messages.h"
#include "list_program.h"
#include "online/record_display.h"

namespace recordlist {
namespace {

namespace aid = cics::aid;

constexpr int kCommandLength = 64;
// A typed step has to stand in the first five columns of the command line; commandAmount refuses
// anything but blanks after them.
constexpr int kNumberWidth = 5;
constexpr int kLargestByteStep = 32767;

// Blank for the command line and the byte position: a space or anything below it.
bool blankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Only spaces, or a first character other than a space that lies below it.
bool emptyInput(std::string_view text) {
  // Leading spaces are skipped, so "  5" counts as input, while a field that starts with binary
  // zeros counts as empty.
  const auto p = text.find_first_not_of(' ');
  return p == std::string_view::npos || blankChar(text[p]);
}

bool allDigits(const std::array<char, 5>& digits) {
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int numberOf(const std::array<char, 5>& digits) {
  // The digits must have passed allDigits first; five of them give at most 99999, so the sum
  // cannot overflow. "00123" gives 123.
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

// ---- the command line -------------------------------------------------------------------

void RecordList::justifyCommandLine() {
  // This is a view of the map's own bytes, so the shifted text is what the later command checks
  // read.
  std::span<char> line = c_->map.data(field::kCommand);
  const std::string_view text(line.data(), line.size());
  if (emptyInput(text)) return;
  std::size_t p = 0;
  while (p < text.size() && blankChar(text[p])) ++p;
  std::string justified(text.substr(p));
  // Padding to the full width overwrites the tail of the old text: in a five-column field "  MAX"
  // would otherwise become "MAXAX".
  justified.resize(line.size(), ' ');
  std::copy(justified.begin(), justified.end(), line.begin());
}

bool RecordList::commandLineEmpty() const { return emptyInput(c_->map.text(field::kCommand)); }

bool RecordList::commandLineIsKeyword() const {
  const std::string_view text = c_->map.text(field::kCommand);
  // A keyword counts only when nothing but spaces follows it. "MAX" begins with "M" too, but fails
  // there on the "AX" left over and matches on the second round; "MAX 5" matches none.
  for (std::string_view keyword : {"M", "MAX", "MAXIMUM"})
    if (text.substr(0, keyword.size()) == keyword &&
        text.find_first_not_of(' ', keyword.size()) == std::string_view::npos)
      return true;
  return false;
}

void RecordList::refuseCommand(std::string_view message) {
  // commandAmount does not return after calling this, so it relies on sendList not giving control
  // back; otherwise a refused command would still be carried out.
  setMessage(message);
  c_->map.setAttribute(field::kCommand, 'I');
  sendList(kCommandPosition);
}

int RecordList::commandAmount(bool limitTo32767) {
  const std::string_view text = c_->map.text(field::kCommand);
  const std::array<char, 5> digits = online::commandFieldNumber(text.substr(0, kNumberWidth));
  // This check has to come before numberOf, which takes the characters for digits without looking.
  if (!allDigits(digits)) refuseCommand(messages::kCommandUnrecognized);
  // With 123456 the first five columns pass as a number, and the sixth digit is what makes the
  // command too long.
  if (!emptyInput(text.substr(kNumberWidth))) refuseCommand(messages::kCommandTooLong);
  const int amount = numberOf(digits);
  // Five digits can exceed the byte step limit, so scrolling asks for this check; paging by
  // records passes false and may use the whole range up to 99999.
  if (limitTo32767 && amount > kLargestByteStep) refuseCommand(messages::kValueTooBig);
  return amount;
}

// ---- the byte position ------------------------------------------------------------------

void RecordList::bytePositionField() {
  // Cleared on each call, because horizontalScroll ignores the cursor when the flag is set. It is
  // set again only when a new, valid position has been stored.
  bytePositionTyped_ = false;
  const std::int64_t first = num(SC::kFirstByteShown);
  const std::string_view typed = c_->map.text(field::kBytePosition);
  // Puts the current position back into the field, for input that is blank or zero.
  auto showAgain = [&] { c_->map.setText(field::kBytePosition, zeroSuppressed(first, 5)); };
  if (emptyInput(typed)) return showAgain();
  const std::array<char, 5> digits = online::commandFieldNumber(typed);
  if (!allDigits(digits)) {
    setMessage(messages::kInvalidDataFormat);
    sendList(kBytePositionPosition);
  }
  const int position = numberOf(digits);
  if (position == 0) return showAgain();
  // Retyping the current position is no move: the flag stays off, and a scroll still takes its
  // step from the cursor.
  if (position == first) return;
  if (position > num(SC::kLongestRecordLength)) {
    setMessage(messages::kBytePastLongest);
    sendList(kBytePositionPosition);
  }
  put(SC::kFirstByteShown, position);
  bytePositionTyped_ = true;
}

void RecordList::byteStepCommand() {
  // PF10 moves right, and any other key is taken as a move left. The target is only written to the
  // byte position field; it becomes the first byte shown when bytePositionField reads it from
  // there, so that method has to run afterwards.
  const bool right = key_ == aid::kPf10;
  const std::int64_t longest = num(SC::kLongestRecordLength);
  const std::int64_t first = num(SC::kFirstByteShown);
  std::int64_t position;
  if (commandLineIsKeyword()) {
    position = right ? longest : 1;
  } else if (!commandLineEmpty()) {
    const int amount = commandAmount(true);
    // The target is held between 1 and the longest record. From byte 101 with a longest record of
    // 300, a step of 250 gives 300 to the right and 1 to the left.
    position = right ? std::min(first + amount, longest) : std::max<std::int64_t>(first - amount, 1);
  } else {
    return;  // the scroll takes its step from the cursor
  }
  c_->map.setText(field::kCommand, "");
  c_->map.setText(field::kBytePosition, zeroSuppressed(position, 5));
}

// ---- paging -----------------------------------------------------------------------------

int RecordList::defaultPageAnchor(StepKind& kind) {
  // For PF8 the anchor is the item before the new page; for PF7 it is the first item of the new
  // page. A page holds 16 records, or 5 in hexadecimal.
  const bool forward = key_ == aid::kPf8;
  const int first = static_cast<int>(num(SC::kFirstItemOnPage));
  const int slot = slotAtRow(cursorRow());
  int anchor;
  // The cursor is on no list line, so a whole page is turned. With items 17 to 32 shown, PF8 gets
  // anchor 32 and starts at 33, and PF7 gets 17 - 16 = 1.
  if (slot < 0) {
    kind = forward ? StepKind::ForwardPage : StepKind::BackwardPage;
    anchor = forward ? static_cast<int>(num(SC::kLastItemOnPage)) : first - (hexMode() ? 5 : 16);
  } else {
    kind = StepKind::CursorLine;
    // With the cursor on item 20 of a character page, PF8 gets anchor 19 and starts at 20; PF7
    // gets 20 - 15 = 5, which puts item 20 on the last line.
    anchor = static_cast<int>(num(SC::kListSlotItem[slot]));
    // PF8: the record under the cursor becomes the first of the page; PF7: the last.
    anchor -= forward ? 1 : (hexMode() ? 4 : 15);
  }
  return std::max(anchor, 1);
}

void RecordList::pageForward() {
  // Only defaultPageAnchor changes this, so the messages about the end of the list are kept for a
  // plain page forward, not for a typed command.
  StepKind kind = StepKind::None;
  bool maximum = false;
  const int items = static_cast<int>(num(SC::kItemsWritten));
  int anchor;
  if (commandLineEmpty()) {
    anchor = defaultPageAnchor(kind);
  } else if (commandLineIsKeyword()) {
    maximum = true;
    // The anchor is the item before the last full page: with 40 items written, 40 - 16 = 24, and
    // the page runs from 25 to 40.
    anchor = std::max(items - (hexMode() ? 5 : 16), 1);
  } else {
    maximum = true;
    // The page moves by the typed amount: from first item 17 a step of 10 gives anchor 26, so the
    // new page starts at 27.
    anchor = static_cast<int>(num(SC::kFirstItemOnPage)) + commandAmount(false) - 1;
    if (anchor > items) anchor = std::max(items - 15, 1);
  }
  if (anchor < 1) {
    // A step of 0 from the first item: no record stands before the page; show it again.
    (void)showPageFromAnchor(1, aid::kPf8, maximum, false, false);
    return;
  }
  // No saved item follows the anchor, so a further page would have to come from the file. When the
  // browse is known to have ended, the present page stays and only a message is set.
  if (items <= anchor) {
    if (flag(SC::kFillState) == 'N' && kind == StepKind::ForwardPage) return setMessage(messages::kNoMoreRecords);
    if (flag(SC::kEndOfFileFlag) == 'Y' && kind == StepKind::ForwardPage)
      return setMessage(messages::kEndOfFilePaging);
  }
  // Taken before the new page is built, because keepLastPage needs the first item of the page that
  // was on the screen.
  const int shownFirst = static_cast<int>(num(SC::kFirstItemOnPage));
  if (showPageFromAnchor(anchor, aid::kPf8, maximum, false, true) == Built::Page && slotCount_ == 0 && !walkStopped_)
    keepLastPage(shownFirst);
}

void RecordList::keepLastPage(int firstItem) {
  // The response and the fill state tell why the forward page came out empty. Both are read before
  // the old page is rebuilt, which may change them.
  const bool endOfFile = isEndOfFile(resp_);
  const char fillState = flag(SC::kFillState);
  (void)showPageFromAnchor(std::max(firstItem, 1), aid::kPf7, false, false, false);
  setFlag(SC::kFillState, fillState);
  // The reason is kept as 'Y' for end of file or 'X' for conditions that can no longer be met;
  // pageBack tells the two apart when it chooses its message.
  if (endOfFile) {
    setFlag(SC::kEndOfFileFlag, 'Y');
    setMessage(messages::kEndOfFilePaging);
  } else if (fillState == 'N') {
    setFlag(SC::kEndOfFileFlag, 'X');
    setMessage(messages::kNoMoreRecords);
  }
}

void RecordList::pageBack() {
  StepKind kind = StepKind::None;
  int anchor;
  if (commandLineEmpty()) {
    anchor = defaultPageAnchor(kind);
  } else if (commandLineIsKeyword()) {
    anchor = 1;
  } else {
    // A typed step counts as a page back, so at the first item it can get the same message. A
    // keyword leaves the kind at None and shows the page from item 1 again.
    kind = StepKind::BackwardPage;
    anchor = std::max(static_cast<int>(num(SC::kFirstItemOnPage)) - commandAmount(false), 1);
  }
  if (num(SC::kFirstItemOnPage) == 1 && kind == StepKind::BackwardPage) {
    if (flag(SC::kEndOfFileFlag) == 'Y') return setMessage(messages::kFirstRetrievedShown);
    if (flag(SC::kEndOfFileFlag) == 'X') return setMessage(messages::kNoMoreRecords);
  }
  // A page back stays within the saved items: a browse that has ended stays ended, so that
  // PF8 at its last record says so instead of reading on into an empty page.
  const char fillState = flag(SC::kFillState);
  (void)showPageFromAnchor(anchor, aid::kPf7, false, false, false);
  setFlag(SC::kFillState, fillState);
}

// ---- display mode -----------------------------------------------------------------------

void RecordList::toggleDisplayMode() {
  const char fillState = flag(SC::kFillState);
  if (hexMode()) {
    setFlag(SC::kListDisplayMode, ' ');
    // A page that cannot be built again stays on the screen in hex triples, as its items do.
    if (showPageFromAnchor(static_cast<int>(num(SC::kFirstItemOnPage)), aid::kPf2, false, false, false) ==
        Built::NotRebuilt)
      setFlag(SC::kListDisplayMode, 'X');
  } else {
    setFlag(SC::kListDisplayMode, 'X');
    redisplayPage(true, true);
  }
  setFlag(SC::kFillState, fillState);
}

// In hexadecimal triples at most five of them: the first records of the page.
void RecordList::redisplayPage(bool hex, bool updateLongest) {
  rereadPageSlots(hex, hex ? 5 : kListLines, updateLongest);
  storeSlots();
  put(SC::kItemCountShown, num(SC::kItemsWritten));
  headerFigures(static_cast<int>(num(SC::kFirstItemOnPage)), false);
  listLinesToMap();
}

// ---- horizontal scrolling ---------------------------------------------------------------

int RecordList::scrollStepFromCursor() const {
  const bool right = key_ == aid::kPf10;
  const int first = static_cast<int>(num(SC::kFirstByteShown));
  // The cursor position counts from 0. With 80 columns, 423 gives row 6 and column 23, which is
  // offset 20 in the data. PF10 from byte 1 then starts at 21; PF9 from byte 101 starts at 101 +
  // 20 - 63 = 58, so byte 121 comes last.
  const int position = c_->eib().eibcposn;
  const int row = position / bms::kColumns + 1;
  const int column = position - (row - 1) * bms::kColumns;
  const int offset = column - 3;  // the list data starts in column 3
  auto fullStep = [&](int leftStep) { return right ? first + 64 : std::max(first - leftStep, 1); };
  // On the first data column PF9 goes back 63 bytes, which leaves the byte under the cursor as the
  // last one shown. PF10 takes a full 64, since an offset of 0 would not move at all.
  if (offset <= 0 && column == 3) return fullStep(63);
  if (offset <= 0 || offset >= 64 || row < 6 || row > lastUsedRow()) return fullStep(64);
  // The byte under the cursor becomes the first shown (PF10) or the last (PF9).
  return right ? first + offset : std::max(first + offset - 63, 1);
}

void RecordList::horizontalScroll() {
  int newFirst = static_cast<int>(num(SC::kFirstByteShown));
  // A typed position has already been stored by bytePositionField, so the cursor counts only when
  // there is none.
  if (!bytePositionTyped_) newFirst = scrollStepFromCursor();
  // Only the upper end needs a check, because steps to the left stop at 1. The stored position is
  // still unchanged here.
  if (newFirst > num(SC::kLongestRecordLength)) return setMessage(messages::kLastByteShown);
  put(SC::kFirstByteShown, newFirst);
  rereadPageSlots(hexMode(), hexMode() ? 5 : kListLines, false);
  storeSlots();
  c_->map.setText(field::kBytePosition, zeroSuppressed(newFirst, 5));
  c_->map.setText(field::kLastByte, zeroSuppressed(num(SC::kLastByteShown), 5));
  listLinesToMap();
}

}  // namespace recordlist
