// The record under the cursor, and the page shown again after the record view.
#include "list_maps.h"
#include "list_messages.h"
#include "list_program.h"

namespace recordlist {

namespace aid = cics::aid;

int RecordList::cursorRow() const { return c_->eib().eibcposn / bms::kColumns + 1; }

int RecordList::slotsShown() const {
  int shown = 0;
  for (int s = 0; s < SC::kListSlots; ++s)
    if (num(SC::kListSlotItem[s]) > 0) shown = s + 1;
  return shown;
}

// Screen rows counted from 1: the list lines are rows 6 to 21.
int RecordList::lastUsedRow() const { return (hexMode() ? slotsShown() * 3 : slotsShown()) + 5; }

int RecordList::slotAtRow(int row) const {
  if (row < 6 || row > lastUsedRow()) return -1;
  return hexMode() ? (row - 6) / 3 : row - 6;
}

// The record a line shows, whatever items the page was built from: above the lines the
// page's first record, below them its last; a line that shows none (blank, or the limit
// marker) hands on none.
void RecordList::selectRecordForView() {
  const int row = cursorRow();
  int slot;
  if (row < 6)
    slot = 0;
  else if (row > 21)
    slot = slotsShown() - 1;
  else
    slot = slotAtRow(row);
  const std::int64_t item = slot >= 0 ? num(SC::kListSlotItem[slot]) : 0;
  if (item <= 0) {
    setMessage(messages::kCursorNotOnRecordToShow);
    sendList(static_cast<int>(num(SC::kSavedCursorPosition)));
  }
  put(SC::kRecordItem, item);
}

void RecordList::returnFromRecordView() {
  put(SC::kItemCountShown, num(SC::kItemsWritten));
  const char fillState = flag(SC::kFillState);
  // A page that cannot be built again shows no line, so no line names a record.
  if (showPageFromAnchor(static_cast<int>(num(SC::kFirstItemOnPage)), aid::kPf2, false, true, false) ==
      Built::NotRebuilt)
    for (const Field& slot : SC::kListSlotItem) put(slot, 0);
  setFlag(SC::kFillState, fillState);
  sendList(static_cast<int>(num(SC::kSavedCursorPosition)));
}

}  // namespace recordlist
