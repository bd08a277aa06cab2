// The view's reads of the record locator queue and the user's file. The locator item is the
// record's key (key-sequenced) or its relative record number as 5 bytes of packed decimal,
// turned into the 4-byte big-endian RIDFLD of a read by record number.
#include <algorithm>
#include <array>

#include "bytes/codec.h"
#include "bytes/layout.h"
#include "locator_queue.h"
#include "record_view.h"

namespace recordview {
namespace {

using cics::Resp;

using recordlist::RecordLocatorItem;

}  // namespace

Resp RecordView::readLocator() {
  const int item = static_cast<int>(num(SC::kRecordItem));
  // Item 0 names no record (and would read the queue's next item).
  if (item < 1) return Resp::ItemErr;
  int length = program_.keySequenced ? keyLength() : RecordLocatorItem::kRelativeLength;
  locator_.assign(256, '\0');
  const Resp resp = c_->cics.readq({.queue = c_->terminalQueue(online::queue_prefix::kRecordLocator),
                                    .into = locator_, .length = &length, .item = item});
  locator_.resize(static_cast<std::size_t>(program_.keySequenced ? keyLength() : RecordLocatorItem::kRelativeLength));
  if (resp == Resp::Normal && !program_.keySequenced)
    put(SC::kShownRecordNumber, bytes::Area(locator_).number(RecordLocatorItem::kRecordNumber).value_or(0));
  return resp;
}

Resp RecordView::readRecord(bool forUpdate) {
  const auto maxLength = static_cast<std::size_t>(
      std::clamp<std::int64_t>(num(SC::kMaxRecordLength), 1, kRecordBufferLength));
  int length = static_cast<int>(maxLength);
  cics::ReadOptions read{.file = c_->commarea.trimmed(SC::kFileName),
                         .into = std::span(record_).first(maxLength),
                         .length = &length,
                         .update = forUpdate};
  Resp resp;
  if (program_.keySequenced) {
    std::string ridfld = locator_;  // the READ may hand back the key it found
    read.ridfld = ridfld;
    resp = c_->cics.read(read);
    if (resp == Resp::DupKey) resp = Resp::Normal;
  } else {
    // The relative-record view locates the record afresh for every read.
    if (const Resp located = readLocator(); located != Resp::Normal) return located;
    std::array<char, 4> ridfld{};
    (void)bytes::bigEndian::encode(ridfld, bytes::Area(locator_).number(RecordLocatorItem::kRecordNumber).value_or(0));
    std::fill_n(record_.begin(), maxLength, '\0');
    read.ridfld = ridfld;
    read.rrn = true;
    resp = c_->cics.read(read);
  }
  readLength_ = resp == Resp::Normal ? std::clamp(length, 0, static_cast<int>(maxLength)) : 0;
  return resp;
}

// A page that could not be read again is no page of the record as it now is: no ENTER
// takes bytes from the screen until a page is built again.
void RecordView::rereadRecord(int cursorOnFailure) {
  Resp resp = readLocator();
  if (resp == Resp::Normal) resp = readRecord();
  if (resp == Resp::Normal) return;
  c_->commarea.setText(SC::kShownPageCheck, "");
  refuse(resp, cursorOnFailure);
}

// The record goes back with the length it was read for update with, so that a record
// another task lengthened since the page was shown keeps its tail.
Resp RecordView::rewriteRecord() {
  return c_->cics.rewrite({.file = c_->commarea.trimmed(SC::kFileName),
                           .from = std::span(record_).first(static_cast<std::size_t>(readLength_)),
                           .length = readLength_});
}

std::span<const char> RecordView::record() const {
  return std::span(record_).first(static_cast<std::size_t>(readLength_));
}

}  // namespace recordview
