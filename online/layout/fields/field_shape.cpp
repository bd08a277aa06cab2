/*
 * Reads a stored field record into a FieldShape and works out which bytes of a data record that
 * field may show. Both parts tolerate damaged figures: they lead to zero or missing values, and
 * from there to fewer bytes or none.
 */
#include "layout/field_shape.h"

#include <algorithm>
#include <vector>

#include "bytes/layout.h"
#include "formats/control_file.h"

namespace layout {

namespace {

using Record = formats::LayoutFieldRecord;

std::optional<int> figure(const bytes::Area& area, const bytes::Field& f) {
  auto value = area.number(f);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

FieldShape fieldShape(std::span<const char> fieldRecord) {
  std::vector<char> copy(fieldRecord.begin(), fieldRecord.end());
  // A short record is filled with blanks, so its missing figures read as not numeric.
  copy.resize(formats::kControlRecordLength, ' ');
  bytes::Area area(copy);
  FieldShape shape;
  shape.type = std::string(area.text(Record::kFieldType));
  shape.isSigned = area.text(Record::kSignFlag) == "Y";
  shape.length = figure(area, Record::kFieldLength).value_or(0);
  shape.start = figure(area, Record::kStartPosition);
  shape.decimalPlaces = figure(area, Record::kDecimalPlaces).value_or(0);
  shape.integerDigits = figure(area, Record::kIntegerDigits).value_or(0);
  return shape;
}

VisitedBytes visitedBytes(const FieldShape& field, int recordLength) {
  VisitedBytes visited;
  if (!field.start || *field.start < 1) return visited;
  const int start = *field.start;
  visited.first = start;
  // Start 10, length 100 and a 50-byte record give min(109, 50, 73) = 50: 41 bytes, not the whole
  // field.
  const int last = std::min({field.end(), recordLength, start + kMostBytesShown - 1});
  visited.count = std::max(0, last - start + 1);
  visited.wholeField = last >= field.end();
  return visited;
}

}  // namespace layout
