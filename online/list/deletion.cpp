// PF11 twice on a record deletes it: the first highlights the record the line shows, the
// second reads that record for update again and deletes it, then the list starts afresh
// with a notice naming it. A record gone in between is reported by its condition, never
// replaced by another.
#include "list_maps.h"
#include "list_messages.h"
#include "list_program.h"

namespace recordlist {

namespace aid = cics::aid;
using cics::Resp;

int RecordList::cursorRecordItem() {
  const int slot = slotAtRow(cursorRow());
  if (slot < 0) {
    key_ = aid::kPf1;  // so that the screen goes out with its hexadecimal attributes
    setMessage(messages::kCursorNotOnRecord);
    setFlag(SC::kDeletePending, ' ');
    sendList(static_cast<int>(num(SC::kSavedCursorPosition)));
  }
  highlightedSlot_ = slot;
  return static_cast<int>(num(SC::kListSlotItem[slot]));
}

void RecordList::refuseDeletion(Resp resp) {
  showCondition(resp);
  setFlag(SC::kDeletePending, ' ');
  sendList(static_cast<int>(num(SC::kSavedCursorPosition)));
}

void RecordList::readRecordForDelete(int item, std::string& locator) {
  Resp r = queue_->read(item, locator);
  if (r == Resp::Normal) r = file_->readForUpdate(locator);
  if (r != Resp::Normal) refuseDeletion(r);
}

void RecordList::deleteFromList(int item) {
  std::string locator;
  if (flag(SC::kDeletePending) == 'Y' && num(SC::kRecordItem) == item) {
    readRecordForDelete(item, locator);
    const Resp r = file_->deleteRecord(locator);
    if (r != Resp::Normal) refuseDeletion(r);
    setFlag(SC::kEndOfFileFlag, 'N');
    setFlag(SC::kListDisplayMode, ' ');
    setFlag(SC::kDeletePending, ' ');
    deletionNotice_ = file_->deletionNotice(locator);
    newList(true);
  }
  readRecordForDelete(item, locator);
  setFlag(SC::kDeletePending, 'Y');
  put(SC::kRecordItem, item);
  highlightRecordToDelete();
  sendList(static_cast<int>(num(SC::kSavedCursorPosition)));
}

void RecordList::highlightRecordToDelete() {
  bms::SymbolicMap& map = c_->map;
  if (!hexMode()) {
    map.setAttribute(kLineDataNames[static_cast<std::size_t>(highlightedSlot_)], 'Z');
    setMessage(messages::kConfirmDelete);
    return;
  }
  for (std::size_t k = 0; k < 15; ++k) map.setAttribute(kLineDataNames[k], '/');
  for (int k = highlightedSlot_ * 3; k < highlightedSlot_ * 3 + 3; ++k)
    map.setAttribute(kLineDataNames[static_cast<std::size_t>(k)], 'Z');
  setMessage(messages::kConfirmDeleteHex);
}

}  // namespace recordlist
