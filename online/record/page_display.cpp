// The record on the screen: the first display, a page built from any start byte, PF2, and
// the page shown again when the user comes back from the layout view.
#include <algorithm>

#include "record_maps.h"
#include "record_messages.h"
#include "online/shown_image.h"
#include "record_view.h"

namespace recordview {

void RecordView::firstDisplayPage() {
  if (program_.keySequenced) {
    put(SC::kFindCursorPosition, 0);
    put(SC::kFindRequestCursor, 0);
    setFlag(SC::kUpdateState, ' ');
  }
  setFlag(SC::kDisplayMode, flag(SC::kListDisplayMode) == 'X' ? 'X' : ' ');
  rereadRecord(kCommandPosition);
  buildPageAt(1);
}

// The page, its check and the length shown are all of the record as read in this task.
void RecordView::buildPageAt(int start) {
  put(SC::kRecordLength, readLength_);
  const Page page = buildPage(record(), readLength_, start, hexMode());
  lines_ = page.lines;
  labels_ = page.labels;
  put(SC::kFirstByteViewed, page.firstByte);
  put(SC::kLastByteViewed, page.lastByte);
  c_->commarea.setText(SC::kShownPageCheck, pageCheck(page.firstByte, page.lastByte));
  moveLinesToScreen(true);
  c_->map.setText(field::kRecordLength, zeroSuppressed(recordLength(), 5));
}

std::string RecordView::pageCheck(int first, int last) const {
  const std::span<const char> read = record();
  const auto size = static_cast<int>(read.size());
  const int from = std::clamp(first - 1, 0, size);
  const int to = std::clamp(last, from, size);
  return online::shownImageCheck(read.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

// MoveLinesToScreen. ENTER and PF9 build no labels: theirs stay as the screen sent them.
void RecordView::moveLinesToScreen(bool withLabels) {
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    if (lines_[k].front() == '\0') lines_[k].front() = ' ';
    c_->map.setText(kLineDataNames[k], lines_[k]);
    if (withLabels) c_->map.setText(kLineLabelNames[k], editedLabel(static_cast<int>(k), labels_[k]));
  }
}

// PF2: the same page start in the other form; the changes typed on the screen are dropped.
void RecordView::toggleDisplayMode() {
  setFlag(SC::kUpdateState, ' ');
  rereadRecord(kCommandPosition);
  setFlag(SC::kDisplayMode, hexMode() ? ' ' : 'X');
  buildPageAt(firstByteShown());
}

void RecordView::rebuildCurrentPage() {
  rereadRecord(kCommandPosition);
  buildPageAt(firstByteShown());
}

// Back from the layout view or the layout pick list: the page the user left, from the
// record as it now is, with the cursor where it was. A confirmation still pending is dropped.
void RecordView::returnRedisplay(bool noLayoutFound) {
  setFlag(SC::kUpdateState, ' ');
  rebuildCurrentPage();
  if (noLayoutFound) {
    setMessage(messages::kNoMapFound);
    c_->commarea.setText(SC::kLayoutName, "");
  }
  send(static_cast<int>(std::clamp<std::int64_t>(num(SC::kSavedCursor), 0, bms::kScreenSize - 1)));
}

}  // namespace recordview
