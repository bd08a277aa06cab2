// The record under the cursor, and the page shown again after the record view.
#include "list_maps.h"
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

void RecordList::selectRecordForView() {
  const int row = cursorRow();
  std::int64_t item;
  if (row < 6)
    item = num(SC::kFirstItemOnPage);
  else if (row > lastUsedRow())
    item = num(SC::kLastItemOnPage);
  else
    item = num(SC::kListSlotItem[slotAtRow(row)]);
  put(SC::kRecordItem, item > 0 ? item : 1);
}

void RecordList::returnFromRecordView() {
  put(SC::kItemCountShown, num(SC::kItemsWritten));
  const char fillState = flag(SC::kFillState);
  (void)showPageFromAnchor(static_cast<int>(num(SC::kFirstItemOnPage)), aid::kPf2, false, true, false);
  setFlag(SC::kFillState, fillState);
  sendList(static_cast<int>(num(SC::kSavedCursorPosition)));
}

}  // namespace recordlist
