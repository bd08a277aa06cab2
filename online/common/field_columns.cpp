/*
 * Overlays one field record's columns on a line the caller has already built. putFieldColumns
 * picks text out of the record by field offset and passes it to put, which overwrites without
 * changing the line's length, so later columns keep their place.
 */
#include "online/field_columns.h"

#include <algorithm>
#include <string_view>

#include "formats/control_file.h"
#include "online/zero_suppressed.h"

namespace online {
namespace {

using R = formats::LayoutFieldRecord;

constexpr std::size_t kPictureAfter = 2;
constexpr std::size_t kUsageAfter = 14;
constexpr std::size_t kStartAfter = 21;
constexpr std::size_t kLengthAfter = 27;

std::string_view textOf(std::span<const char> record, const bytes::Field& f) {
  return {record.data() + f.offset, static_cast<std::size_t>(f.width)};
}
// Text that runs past the end is cut: in a 10-character line, column 8 takes 2 characters. The
// column must not lie beyond the line's end.
void put(std::string& line, std::size_t column, std::string_view text) {
  line.replace(column, std::min(text.size(), line.size() - column), text.substr(0, line.size() - column));
}
// Compared as text, so a field of blanks or binary zeros also counts as not above zero.
bool aboveZero(std::string_view digits) { return digits > std::string_view("00000"); }

}  // namespace

void putFieldColumns(std::string& line, std::span<const char> fieldRecord, std::size_t occurrenceEnd) {
  const std::string_view occurrence = textOf(fieldRecord, R::kOccurrenceNumber);
  if (aboveZero(occurrence)) {
    std::string_view lastThree = occurrence.substr(2);
    while (lastThree.size() > 1 && lastThree.front() == '0') lastThree.remove_prefix(1);
    const std::string shown = "(" + std::string(lastThree) + ")";
    // With "00012" and occurrenceEnd 20, "(12)" fills columns 17 to 20.
    put(line, occurrenceEnd + 1 - shown.size(), shown);
  }
  if (textOf(fieldRecord, R::kFieldType) == "GP") {
    put(line, occurrenceEnd + kPictureAfter, "GROUP");
  } else {
    put(line, occurrenceEnd + kPictureAfter, textOf(fieldRecord, R::kPictureText));
    put(line, occurrenceEnd + kUsageAfter, textOf(fieldRecord, R::kUsageText));
  }
  const std::string_view start = textOf(fieldRecord, R::kStartPosition);
  if (aboveZero(start)) put(line, occurrenceEnd + kStartAfter, zeroSuppressed(start));
  const std::string_view length = textOf(fieldRecord, R::kFieldLength);
  if (aboveZero(length)) put(line, occurrenceEnd + kLengthAfter, zeroSuppressed(length));
}

}  // namespace online
