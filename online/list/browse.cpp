// New lists and page builds: the walk over the file that tests each record against the
// selection conditions, lists the qualifying ones and saves their locator items.
//
// A first fill reads from the start key under the read limit. A rebuild reads the saved
// items of the page again from an anchor item and, on PF8, goes on into records beyond the
// last saved one. Every shown slot names the item of the record it shows: a saved record
// that has gone, or that no longer qualifies, leaves no line, and only records beyond the
// saved ones get new items, so the lines and the queue never drift apart.
#include <algorithm>

#include "list_maps.h"
#include "list_messages.h"
#include "list_program.h"

namespace recordlist {
namespace {

namespace aid = cics::aid;
using cics::Resp;

// Above this number of items headerFigures puts a note in the status field.
constexpr int kLongListItems = 150;
constexpr int kMostRecordsCounted = 99999;  // recordsRead holds five digits

}  // namespace

// ---- a new list -------------------------------------------------------------------------

void RecordList::newList(bool afterDeletion) {
  const Resp empty = file_->checkNotEmpty();
  if (empty != Resp::Normal) {
    if (isEndOfFile(empty))
      put(SC::kReturnReason, program_.emptyFileReason);
    else
      showCondition(empty);
    pf3Exit();
  }
  const Preparation preparation =
      prepareConditions(selection_, static_cast<int>(num(SC::kKeyPosition)),
                        file_->itemLength(), program_.keySequenced);
  prepared_ = preparation.prepared;
  prepareRecordTests();
  conditionStartKey_ = preparation.conditionStartKey;
  storePrepared(prepared_);
  queue_->remove();
  setFlag(SC::kEndOfFileFlag, 'N');
  if (afterDeletion) {
    key_ = aid::kPf4;
    setFlag(SC::kDeletedNoticeFlag, 'X');
  }
  fillFirstScreen();
  sendList(kCommandPosition);
}

void RecordList::fillFirstScreen() {
  for (const Field& f : {SC::kFirstItemOnPage, SC::kLastItemOnPage, SC::kItemsWritten, SC::kBrowseCounter,
                         SC::kLastByteShown, SC::kLongestRecordLength})
    put(f, 0);
  put(SC::kFirstByteShown, 1);
  c_->map.clear();

  std::string startKey;
  if (program_.keySequenced)
    startKey = browseStartKey(c_->commarea.text(SC::kStartKey), selection_, prepared_,
                              conditionStartKey_, file_->itemLength());
  resp_ = file_->readFirst(startKey);
  noteReadResponse();
  if (resp_ == Resp::Normal) put(SC::kRecordsRead, 0);

  page_.clear();
  slotCount_ = 0;
  slots_.fill(0);
  firstFill_ = true;
  recheck_ = false;
  walkStopped_ = false;
  savedItems_ = 0;
  inHandItem_ = 0;
  fillIteration_ = 1;
  setFlag(SC::kFillState, 'Y');
  setFlag(SC::kFirstFillActive, 'Y');
  limitReached_ = false;
  loadRecordsRead();
  const int limit = readLimit_;
  while (page_.linesFilled <= 15 && resp_ == Resp::Normal && recordsRead_ < limit && flag(SC::kFillState) == 'Y' &&
         !limitReached_) {
    browseRecordStep();
    ++fillIteration_;
  }
  storeRecordsRead();
  setFlag(SC::kFirstFillActive, 'N');
  firstFill_ = false;
  storeSlots();
  headerFigures(slotCount_ > 0 ? slots_[0] : 0, true);
  put(SC::kItemCountShown, num(SC::kItemsWritten));

  // What the screen says about how the fill ended.
  const int lines = page_.linesFilled;
  const bool limitUsed = num(SC::kRecordsRead) >= limit;
  if (walkStopped_) {
    // The queue refused an item: the lines shown so far stand, with the condition named.
  } else if (resp_ == Resp::Normal) {
    if (flag(SC::kFillState) == 'N') {
      if (lines == 0) {
        put(SC::kReturnReason, 77);
        pf3Exit();
      }
      if (lines <= 15) {
        if (!limitUsed) {
          setFlag(SC::kEndOfFileFlag, 'X');
          setMessage(messages::kNoMoreRecords);
        } else {
          addLimitMarker(page_);
        }
      }
    } else if (lines <= 15 && limitUsed) {
      if (lines == 0) {
        put(SC::kReturnReason, 78);
        pf3Exit();
      }
      addLimitMarker(page_);
    }
  } else if (fillIteration_ == 1) {
    put(SC::kFirstItemOnPage, 0);
    const int low = prepared_.lowKey;
    put(SC::kReturnReason, low != 0 ? 59 + low : 12);
    pf3Exit();
  } else if (isEndOfFile(resp_)) {
    if (lines == 0) {
      put(SC::kReturnReason, 79);
      pf3Exit();
    }
    setMessage(messages::kEndOfFileFirstFill);
  }
  listLinesToMap();
}

// ---- one record of a fill or rebuild ----------------------------------------------------

void RecordList::loadRecordsRead() {
  // The count lives in a member during a walk and returns to the commarea through
  // storeRecordsRead, so the two agree only outside the loop.
  recordsRead_ = static_cast<int>(num(SC::kRecordsRead));
  readLimit_ = readLimit();
}

void RecordList::storeRecordsRead() { put(SC::kRecordsRead, recordsRead_); }

// Inline, as the walk's step below: they run for every record.
inline bool RecordList::liesPastSavedHigh() {
  if (!pastSavedHigh_) pastSavedHigh_ = file_->liesAfter(savedHigh_);
  return pastSavedHigh_;
}

inline void RecordList::testAndListRecord() {
  if (recordTest_.passes(file_->record()))  // as every record does when nothing is tested
    listRecord();
  else if (recheck_)
    recheckFailed_ = true;
}

inline void RecordList::nextBrowseRecord() {
  if (!firstFill_ && nextSavedItem_ <= savedItems_) {
    readNextSavedItem();
    return;
  }
  inHandItem_ = 0;
  if (page_.linesFilled < kListLines) resp_ = file_->readFollowing();
  noteReadResponse();
}

void RecordList::browseRecordStep() {
  if (inHandItem_ != 0 && !file_->isRecordOf(inHandItemBytes_)) {
    // The saved record has gone; the one read stands after it and comes again in its turn.
    file_->repositionAfter(inHandItemBytes_);
    pastSavedHigh_ = false;
    inHandItem_ = 0;
    nextBrowseRecord();
    return;
  }
  // Whether the record may qualify as far as its key tells.
  bool mayQualify = recordTest_.holdsWhenAllMet();
  if (keyPretested_) {
    const KeyPretest pretest = keyConditionPretest(selection_, prepared_, file_->key());
    mayQualify = recordTest_.holds(pretest.met);
    if (pretest.browseEnds) setFlag(SC::kFillState, 'N');
  }
  const bool filling = flag(SC::kFillState) == 'Y';
  const bool counts = firstFill_ || !filling || liesPastSavedHigh();
  // The count stops where the area's five digits end, as the field itself would.
  if (key_ != aid::kPf2 && flag(SC::kEndOfFileFlag) == 'N' && counts && recordsRead_ < kMostRecordsCounted)
    ++recordsRead_;

  if (firstFill_ && recordsRead_ == readLimit_) {
    limitReached_ = true;
    if (mayQualify) testAndListRecord();
    return;
  }
  const bool readsOn = key_ == aid::kPf8 || key_ == aid::kPf4 || key_ == aid::kPf1;
  if (!firstFill_ && !readsOn && inHandItem_ == 0) {
    setFlag(SC::kFillState, 'X');  // the rebuild has shown every saved item
    return;
  }
  if (filling && mayQualify) testAndListRecord();
  if (!walkStopped_) nextBrowseRecord();
}

// A saved record keeps its item number and a new one is appended first. The line is formatted only
// after the queue has taken the item, so a refusal leaves no line without an item.
void RecordList::listRecord() {
  int item = inHandItem_;
  if (item == 0) {
    const std::string locator = file_->locatorItem();
    const Resp written = queue_->append(locator, item);
    if (written != Resp::Normal) {
      resp_ = written;
      walkStopped_ = true;
      showCondition(written);
      return;
    }
    put(SC::kItemsWritten, num(SC::kItemsWritten) + 1);
  }
  formatRecord(page_, file_->record(), static_cast<int>(num(SC::kFirstByteShown)), hexMode(), file_->figure());
  // Slots fill in the order of the records shown, so the first and last used slots give the item
  // range of the page.
  slots_[static_cast<std::size_t>(slotCount_++)] = item;
  put(SC::kLongestRecordLength,
      std::max<std::int64_t>(num(SC::kLongestRecordLength), static_cast<std::int64_t>(file_->record().size())));
}

void RecordList::readNextSavedItem() {
  const int n = nextSavedItem_++;
  const Resp read = queue_->read(n, inHandItemBytes_);
  if (read != Resp::Normal) {
    resp_ = read;
    walkStopped_ = true;
    setMessage(messages::kReadQueueError);
    showCondition(read);
    return;
  }
  inHandItem_ = n;
  pastSavedHigh_ = false;
  resp_ = file_->readAtItem(inHandItemBytes_);
  noteReadResponse();
}

// ---- a page rebuilt from the saved items ------------------------------------------------

RecordList::Built RecordList::showPageFromAnchor(int anchor, std::uint8_t key, bool maximumRequested,
                                                 bool recheck, bool skipAnchor) {
  key_ = key;
  std::string anchorItem;
  Resp r = queue_->read(anchor, anchorItem);
  if (r != Resp::Normal) {
    setMessage(messages::kReadQueueError);
    showCondition(r);
    return Built::NotRebuilt;
  }
  savedItems_ = static_cast<int>(num(SC::kItemsWritten));
  firstFill_ = false;
  walkStopped_ = false;
  recheck_ = recheck;
  recheckFailed_ = false;
  nextSavedItem_ = anchor + 1;
  inHandItem_ = anchor;
  inHandItemBytes_ = anchorItem;
  resp_ = file_->readAtItem(anchorItem);
  noteReadResponse();
  auto anchorReadFailed = [&] {
    if (isEndOfFile(resp_)) {
      setMessage(messages::kEndOfFileAnchor);
    } else {
      showCondition(resp_);
      setMessage(program_.anchorReadError);
    }
    return Built::NotRebuilt;
  };
  if (resp_ != Resp::Normal) return anchorReadFailed();
  if (skipAnchor) {
    // The anchor is the record before the new page: step past it (or past where it was).
    if (!file_->isRecordOf(anchorItem)) file_->repositionAfter(anchorItem);
    nextBrowseRecord();
    if (walkStopped_) return Built::NotRebuilt;
    if (resp_ != Resp::Normal) return anchorReadFailed();
    ++anchor;
  }
  r = queue_->read(savedItems_, savedHigh_);
  pastSavedHigh_ = false;
  if (r != Resp::Normal) {
    setMessage(messages::kReadQueueError);
    showCondition(r);
    return Built::NotRebuilt;
  }

  put(SC::kFirstItemOnPage, anchor);
  c_->map.clear();
  page_.clear();
  slotCount_ = 0;
  slots_.fill(0);
  setFlag(SC::kFillState, 'Y');
  limitReached_ = false;
  put(SC::kLongestRecordLength, 0);
  const int maxLines = hexMode() ? 14 : 15;
  const bool boundByRecordsRead = key == aid::kPf2 || (key == aid::kPf8 && maximumRequested);
  loadRecordsRead();
  while (page_.linesFilled <= maxLines && resp_ == Resp::Normal && flag(SC::kFillState) == 'Y' &&
         !walkStopped_ && (!boundByRecordsRead || recordsRead_ > anchor - 1))
    browseRecordStep();
  storeRecordsRead();

  storeSlots();
  headerFigures(static_cast<int>(num(SC::kFirstItemOnPage)), false);
  put(SC::kItemCountShown, num(SC::kItemsWritten));
  if (walkStopped_) {
    listLinesToMap();
    return Built::Page;
  }
  if (resp_ == Resp::Normal && flag(SC::kFillState) == 'N' && readLimit() > num(SC::kRecordsRead)) {
    setFlag(SC::kEndOfFileFlag, 'X');
    setMessage(messages::kNoMoreRecords);
  }
  if (isEndOfFile(resp_)) setMessage(messages::kEndOfFileRebuild);
  if (recheck && page_.linesFilled == 0) {
    put(SC::kReturnReason, 77);
    pf3Exit();
  }
  if (recheckFailed_) setMessage(messages::kRecordRemoved);
  listLinesToMap();
  return Built::Page;
}

// Formats the records of the current page again without walking the file. It changes only the
// page, the slots in memory and, if asked, the longest length; storing the slots and filling the
// map are left to the caller.
void RecordList::rereadPageSlots(bool hex, int maxSlots, bool updateLongest) {
  std::array<int, SC::kListSlots> shown{};
  int count = 0;
  for (int s = 0; s < SC::kListSlots && count < maxSlots; ++s) {
    const int item = static_cast<int>(num(SC::kListSlotItem[s]));
    // Empty slots are skipped, so items 5, 0, 6 are read again as 5 and 6.
    if (item > 0) shown[static_cast<std::size_t>(count++)] = item;
  }
  page_.clear();
  slotCount_ = 0;
  slots_.fill(0);
  if (updateLongest) put(SC::kLongestRecordLength, 0);
  const int firstByte = static_cast<int>(num(SC::kFirstByteShown));
  for (int i = 0; i < count; ++i) {
    std::string item;
    const int n = shown[static_cast<std::size_t>(i)];
    const Resp q = queue_->read(n, item);
    if (q != Resp::Normal) {
      setMessage(messages::kReadQueueError);
      showCondition(q);
      // The lines formatted before a failed read stay on the page.
      break;
    }
    const Resp r = file_->readAtItem(item);
    if (r != Resp::Normal) {
      setMessage(program_.rereadError);
      showCondition(r);
      break;
    }
    if (!file_->isRecordOf(item)) continue;  // gone since the page was built
    formatRecord(page_, file_->record(), firstByte, hex, file_->figure());
    slots_[static_cast<std::size_t>(slotCount_++)] = n;
    if (updateLongest)
      put(SC::kLongestRecordLength,
          std::max<std::int64_t>(num(SC::kLongestRecordLength), static_cast<std::int64_t>(file_->record().size())));
  }
}

// ---- the page into the map --------------------------------------------------------------

void RecordList::storeSlots() {
  // Unused slots are written as zeros too, so no item number of an earlier page survives in the
  // commarea.
  for (int s = 0; s < SC::kListSlots; ++s) put(SC::kListSlotItem[s], slots_[static_cast<std::size_t>(s)]);
  if (slotCount_ > 0) {
    put(SC::kFirstItemOnPage, slots_[0]);
    put(SC::kLastItemOnPage, slots_[static_cast<std::size_t>(slotCount_ - 1)]);
  } else {
    // An empty page ends just before it begins: first item 16 gives last item 15, and the result
    // never drops below zero.
    put(SC::kLastItemOnPage, std::max<std::int64_t>(num(SC::kFirstItemOnPage) - 1, 0));
  }
  put(SC::kLastByteShown, page_.highestShownByte);
}

void RecordList::headerFigures(int firstItemFigure, bool firstFillFigures) {
  bms::SymbolicMap& map = c_->map;
  const std::int64_t items = num(SC::kItemsWritten);
  map.setText(field::kRecordsRead, zeroSuppressed(num(SC::kRecordsRead), 4));
  map.setText(field::kRecordsListed, zeroSuppressed(items, 4));
  // With nothing listed, the item range is not written to the map.
  if (slotCount_ > 0) {
    map.setText(field::kFirstItem, zeroSuppressed(firstItemFigure, 4));
    map.setText(field::kLastItem, zeroSuppressed(num(SC::kLastItemOnPage), 4));
  }
  const std::int64_t lastByte = num(SC::kLastByteShown);
  map.setText(field::kLastByte, zeroSuppressed(lastByte, 5));
  // A first page that shows no byte at all leaves the byte position blank.
  const bool showsBytes = !firstFillFigures || lastByte > 0;
  map.setText(field::kBytePosition, zeroSuppressed(showsBytes ? num(SC::kFirstByteShown) : 0, 5));
  if (items > kLongListItems) map.setText(field::kStatus, messages::kLongListNote);
}

// Every line of the page is copied, filled or not, each with its figure.
void RecordList::listLinesToMap() {
  for (std::size_t k = 0; k < kListLines; ++k) {
    c_->map.setText(kLineDataNames[k], page_.lines[k]);
    c_->map.setText(kLineFigureNames[k], figureText(page_.figures[k]));
  }
}

}  // namespace recordlist
