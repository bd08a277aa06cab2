// The figures of a stored layout that the tests compare, one item a record.
#pragma once

#include <string>
#include <vector>

#include "layout/layout_entry.h"

namespace layout::test {

struct StoredItem {
  int sequenceNumber;
  std::string levelNumber;
  std::string dataName;
  std::string fieldType;
  int occurrenceNumber;
  int fieldLength;
  int startPosition;
};

inline std::vector<StoredItem> storedItems(const std::vector<LayoutEntry>& entries) {
  std::vector<StoredItem> items;
  for (const LayoutEntry& e : entries)
    items.push_back({e.sequenceNumber, e.levelNumber, e.dataName,
                     std::string(fieldTypeCode(e.fieldType)), e.occurrenceNumber, e.fieldLength,
                     e.startPosition});
  return items;
}

}  // namespace layout::test
