// The record locator queue RLQ1 + terminal id: one item per qualifying record of the
// current list, in list order, numbered from 1.
//
// RecordLocatorItem, key-sequenced list: the record's key, keyLength bytes as taken from
// the record. Relative-record list: the relative record number as packed decimal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bytes/layout.h"
#include "cics/api.h"

namespace recordlist {

struct RecordLocatorItem {
  // Relative-record list: 11 digits, sign X'F', room for every 4-byte record number.
  static constexpr bytes::Field kRecordNumber{"recordNumber", 0, 6, bytes::Rep::Packed};
  static constexpr int kRelativeLength = kRecordNumber.width;
  // Key-sequenced list: the key fills the item.
  static constexpr bytes::Field keyField(int keyLength) {
    return {"key", 0, keyLength, bytes::Rep::Raw};
  }
};

std::string relativeItem(std::int64_t recordNumber);
std::int64_t relativeItemNumber(std::span<const char> item);  // 0 when not a number

class LocatorQueue {
 public:
  LocatorQueue(cics::Api& cics, int itemLength);

  // Appends an item; `itemNumber` receives the number the queue gave it.
  cics::Resp append(std::span<const char> item, int& itemNumber);
  // Item n into `item` (resized to the item length).
  cics::Resp read(int n, std::string& item);
  void remove();

 private:
  cics::Api& cics_;
  std::string name_;
  int itemLength_;
};

}  // namespace recordlist
