// PF7 / PF8: the page before or after, from the cursor, a number typed on the command line
// or "M" for the first or last page; PF2: the same page in the other value form.
#include <algorithm>
#include <variant>

#include "layout_messages.h"
#include "layout_view.h"
#include "online/record_display.h"

namespace layoutview {

namespace {

using online::SessionCommarea;

// Only this many leading characters of the command field are looked at for a scroll request.
constexpr int kCommandCountedLength = 30;

struct ToEnd {};  // "M"
// Nothing, a scroll number above 0, or "M".
using ScrollRequest = std::variant<std::monostate, int, ToEnd>;

// Trims the command text and sorts it into a number, "M" or nothing. Zero and unknown text both
// give nothing, so page() then scrolls as if the field were empty.
ScrollRequest readScrollRequest(online::Conversation& c) {
  std::string counted(c.map.text(field::kCommand).substr(0, kCommandCountedLength));
  const auto above = [](char ch) { return static_cast<unsigned char>(ch) > ' '; };
  const auto first = std::find_if(counted.begin(), counted.end(), above);
  if (first == counted.end()) {
    c.map.setText(field::kCommand, "");
    return {};
  }
  // base() of the reverse iterator is one past the last visible character, so "  12  " yields
  // "12".
  const auto last = std::find_if(counted.rbegin(), counted.rend(), above).base();
  const std::string text(first, last);
  c.map.setText(field::kCommand, text);
  const auto number = online::commandFieldNumber(text);
  if (std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    const int n = std::stoi(std::string(number.begin(), number.end()));
    if (n > 0) return n;
    return {};
  }
  if (text == "M") return ToEnd{};
  c.map.setText(field::kCommand, "");
  c.setMessage("");
  c.cursor = kDefaultCursor;
  return {};
}

}  // namespace

// With fields 17 to 32 shown, the third field row gives 2 + 17 = 19. Zero can stand for "none"
// because pages start at field 1 or later.
int LayoutView::cursorField(online::Conversation& c) const {
  const int screenRow = c.eib().eibcposn / bms::kColumns;
  const int row = screenRow - kFirstFieldRow;
  if (row < 0 || row >= kFieldRows) return 0;
  const int field = row + figure(c, SessionCommarea::kFirstFieldNumber);
  return field <= figure(c, SessionCommarea::kLastFieldNumber) ? field : 0;
}

// Works out a start from the cursor or the page shown, then lets a typed number or "M" replace it.
// The record is fetched only once the start is settled.
void LayoutView::page(online::Conversation& c, bool forward) {
  const ScrollRequest request = readScrollRequest(c);
  const int firstField = figure(c, SessionCommarea::kFirstFieldNumber);
  const int underCursor = cursorField(c);
  int pageStart;
  if (!forward) {
    // The field under the cursor becomes the last of the new page: with 16 rows, field 20 gives a
    // start of 5. Without one, the page moves back by a full page and stops at field 1.
    pageStart = std::max(1, underCursor ? underCursor - (kFieldRows - 1) : firstField - kFieldRows);
  } else if (underCursor) {
    pageStart = underCursor;
  } else {
    pageStart = figure(c, SessionCommarea::kLastFieldNumber) + 1;
    // A missing record after the page's last field means there is no further page, so the task
    // ends here with the page kept.
    if (readFieldRecord(c, pageStart) != cics::Resp::Normal) {
      c.setMessage(messages::kLastFieldShown);
      c.cursor = c.eib().eibcposn;
      sendAndContinue(c);
    }
  }

  const bool toEnd = std::holds_alternative<ToEnd>(request);
  const int* number = std::get_if<int>(&request);
  if (toEnd && !forward) {
    pageStart = 1;
    c.setMessage(messages::kBeginningShown);
  } else if (number && !forward) {
    // The first field shown counts as 1: from field 40, a typed 10 goes back to 31, or forward to
    // 49 below. A typed 1 stays in place.
    pageStart = std::max(1, firstField - *number + 1);
  } else if (toEnd || number) {
    const std::string key = formats::serviceRecordKey(c.commarea.text(SessionCommarea::kLayoutName));
    // This reuses fieldRecord_, so showPageFrom has to read the page's field record afresh
    // afterwards.
    std::copy(key.begin(), key.end(), fieldRecord_.begin());
    if (online::readControlRecord(c.cics, fieldRecord_) != cics::Resp::Normal) {
      c.cursor = kDefaultCursor;
      c.setMessage(messages::kNoServiceRecord);
      c.map.setText(field::kCommand, "");
      sendAndContinue(c);
    }
    const int fieldCount = static_cast<int>(
        bytes::Area(fieldRecord_).number(formats::LayoutServiceRecord::kFieldCount).value_or(0));
    // The start that puts the last field on the bottom row: 40 fields on 16 rows give 25. With 10
    // fields it is -5, which the max below raises to 1.
    const int lastPage = fieldCount - (kFieldRows - 1);
    if (toEnd) {
      pageStart = lastPage;
      c.setMessage(messages::kEndShown);
    } else {
      pageStart = firstField + *number - 1;
      if (pageStart >= fieldCount) pageStart = lastPage;
    }
    pageStart = std::max(1, pageStart);
  }

  c.map.setText(field::kCommand, "");
  c.commarea.setFlag(SessionCommarea::kConfirmPending, ' ');
  // Ends the task itself when the record cannot be read, so no page is built from an empty record
  // area.
  fetchListedRecord(c);
  showPageFrom(c, pageStart);
}

void LayoutView::toggleValueForm(online::Conversation& c) {
  c.commarea.setFlag(SessionCommarea::kConfirmPending, ' ');
  fetchListedRecord(c);
  // Switched only after the fetch has succeeded; a failed read leaves the value form as it was.
  c.commarea.setFlag(SessionCommarea::kLayoutDisplayMode,
                     c.commarea.flag(SessionCommarea::kLayoutDisplayMode) == ' ' ? 'X' : ' ');
  showPageFrom(c, figure(c, SessionCommarea::kFirstFieldNumber));
}

bool LayoutView::showPageFrom(online::Conversation& c, int pageStart) {
  if (readFieldRecord(c, pageStart) != cics::Resp::Normal) {
    showCondition(c, fieldRecordResp_);
    c.cursor = kDefaultCursor;
    return false;
  }
  // Stored only after the read succeeded, so on failure the commarea still names the page the user
  // was on.
  c.commarea.setNumber(SessionCommarea::kFirstFieldNumber, pageStart);
  buildFieldPage(c);
  return true;
}

}  // namespace layoutview
