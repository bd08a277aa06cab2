// The record the list chose: found through its locator item, read for the page or for
// update, and rewritten.
#include <algorithm>

#include "layout_view.h"
#include "locator_queue.h"
#include "online/shown_image.h"

namespace layoutview {

namespace {

using online::SessionCommarea;
using recordlist::RecordLocatorItem;

}  // namespace

void LayoutView::fetchListedRecord(online::Conversation& c, bool forUpdate) {
  // Until a page is built from the record read here, the screen shows none of it.
  if (!forUpdate) c.commarea.setText(SessionCommarea::kShownRecordCheck, "");
  std::array<char, kLocatorAreaLength> item{};
  const int keyLength = std::clamp(figure(c, SessionCommarea::kKeyLength), 0, kLocatorAreaLength);
  int itemLength = variant_.relative ? RecordLocatorItem::kRelativeLength : keyLength;
  const std::string queue = c.terminalQueue(online::queue_prefix::kRecordLocator);
  c.resp = c.cics.readq({.queue = queue, .into = std::span(item).first(static_cast<std::size_t>(itemLength)),
                         .length = &itemLength, .item = figure(c, SessionCommarea::kRecordItem)});
  if (c.resp != cics::Resp::Normal) {
    if (variant_.relative) c.cursor = kDefaultCursor;
    showCondition(c, c.resp);
    sendAndContinue(c);
  }

  const std::string_view file = c.commarea.text(SessionCommarea::kFileName);
  std::array<char, 4> relativeKey{};
  std::span<char> ridfld;
  // The whole record, whatever length the record view found: the page is built from the
  // record as it now is.
  int length = std::clamp(figure(c, SessionCommarea::kMaxRecordLength), 0, kRecordAreaLength);
  if (variant_.relative) {
    const auto number = bytes::Area(item).number(RecordLocatorItem::kRecordNumber).value_or(0);
    recordNumber_ = static_cast<std::uint32_t>(std::max<std::int64_t>(0, number));
    (void)bytes::Area(relativeKey).setNumber({"rrn", 0, 4, bytes::Rep::BigEndianU}, recordNumber_);
    ridfld = relativeKey;
    if (!forUpdate) std::fill_n(record_.begin(), length, '\0');
  } else {
    ridfld = std::span(item).first(static_cast<std::size_t>(keyLength));
    recordKey_.assign(ridfld.begin(), ridfld.end());
  }
  c.resp = c.cics.read({.file = file, .into = std::span(record_).first(static_cast<std::size_t>(length)),
                        .length = &length, .ridfld = ridfld, .rrn = variant_.relative,
                        .update = forUpdate});
  if (c.resp != cics::Resp::Normal) {
    showCondition(c, c.resp);
    sendAndContinue(c);
  }
  readLength_ = std::clamp(length, 0, kRecordAreaLength);
}

std::string LayoutView::recordCheck() const {
  return online::shownImageCheck(std::span(record_).first(static_cast<std::size_t>(readLength_)));
}

// The record goes back with the length it was read for update with, the length its page
// was built from.
cics::Resp LayoutView::rewriteListedRecord(online::Conversation& c) {
  c.resp = c.cics.rewrite({.file = c.commarea.text(SessionCommarea::kFileName),
                           .from = std::span(record_).first(static_cast<std::size_t>(readLength_)),
                           .length = readLength_});
  return c.resp;
}

std::span<const char> LayoutView::recordRead() const {
  return std::span(record_).first(static_cast<std::size_t>(readLength_));
}

}  // namespace layoutview
