/*
 * Wraps one queue per terminal: the name is derived once from the terminal's data, and append,
 * read and remove then work on it with one fixed item length. The two free functions turn a
 * relative record number into such an item and back.
 */
#include "locator_queue.h"

#include <cstdlib>

#include "online/conversation.h"

namespace recordlist {

std::string relativeItem(std::int64_t recordNumber) {
  std::string item(RecordLocatorItem::kRelativeLength, '\0');
  // The item holds the magnitude only, so -5 and 5 give the same item.
  bytes::Area(item).setNumber(RecordLocatorItem::kRecordNumber, std::llabs(recordNumber));
  return item;
}

std::int64_t relativeItemNumber(std::span<const char> item) {
  // A longer item is accepted, and only its first six bytes count.
  if (item.size() < static_cast<std::size_t>(RecordLocatorItem::kRelativeLength)) return 0;
  std::string copy(item.begin(), item.end());
  return bytes::Area(copy).number(RecordLocatorItem::kRecordNumber).value_or(0);
}

LocatorQueue::LocatorQueue(cics::Api& cics, int itemLength)
    : cics_(cics),
      name_(online::terminalQueueName(cics.eib(), online::queue_prefix::kRecordLocator)),
      itemLength_(itemLength) {}

cics::Resp LocatorQueue::append(std::span<const char> item, int& itemNumber) {
  return cics_.writeq({.queue = name_, .from = item, .length = itemLength_, .item = &itemNumber});
}

cics::Resp LocatorQueue::read(int n, std::string& item) {
  item.assign(static_cast<std::size_t>(itemLength_), '\0');
  int length = itemLength_;
  return cics_.readq({.queue = name_, .into = item, .length = &length, .item = n});
}

void LocatorQueue::remove() { (void)cics_.deleteq(name_); }

}  // namespace recordlist
