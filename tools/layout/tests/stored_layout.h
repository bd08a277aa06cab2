// The figures of a stored layout that the tests compare, read back from its field records.
#pragma once

#include <string>
#include <vector>

#include "formats/control_file.h"
#include "layout/layout_entry.h"
#include "layout/layout_records.h"

namespace layout::test {

// Texts are owned copies, so an item outlives the record it was read from.
struct StoredItem {
  int sequenceNumber;
  std::string levelNumber;
  std::string dataName;
  std::string fieldType;
  int occurrenceNumber;
  int fieldLength;
  int startPosition;
};

inline StoredItem storedItem(std::string record) {
  using R = formats::LayoutFieldRecord;
  const bytes::Area area(record);
  auto figure = [&](const bytes::Field& f) { return static_cast<int>(area.number(f).value()); };
  // The values are matched to StoredItem by position, so both orders must change together. Only
  // the data name is trimmed.
  return {figure(R::kSequenceNumber), std::string(area.text(R::kLevelNumber)),
          std::string(area.trimmed(R::kDataName)), std::string(area.text(R::kFieldType)),
          figure(R::kOccurrenceNumber), figure(R::kFieldLength), figure(R::kStartPosition)};
}

// Entries pass through the written record, so tests see what is stored and not the parser's own
// values. Order is kept, one item per entry; PROBE is not among the figures read back.
inline std::vector<StoredItem> storedItems(const std::vector<LayoutEntry>& entries) {
  std::vector<StoredItem> items;
  for (const LayoutEntry& e : entries) items.push_back(storedItem(layoutFieldRecord("PROBE", e)));
  return items;
}

}  // namespace layout::test
