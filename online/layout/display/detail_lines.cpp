#include "detail_lines.h"

#include <algorithm>

#include "bytes/layout.h"
#include "formats/control_file.h"
#include "online/zero_suppressed.h"

namespace layoutdisplay {

namespace {

using R = formats::LayoutFieldRecord;

constexpr std::size_t kLine = 79;
// 0-based columns of the line's parts.
constexpr std::size_t kNameColumn = 3;
constexpr std::size_t kOccurrenceEnd = 38;  // the ")"
constexpr std::size_t kPictureColumn = 40;
constexpr std::size_t kUsageColumn = 52;
constexpr std::size_t kStartColumn = 59;
constexpr std::size_t kLengthColumn = 65;
constexpr std::size_t kRedefinesArea = 75;
constexpr std::size_t kRedefinesShown = 67;  // up to position 70

std::string_view textOf(std::span<const char> record, const bytes::Field& f) {
  return {record.data() + f.offset, static_cast<std::size_t>(f.width)};
}

std::string_view upToBlank(std::string_view s) { return s.substr(0, std::min(s.find(' '), s.size())); }

void put(std::string& line, std::size_t column, std::string_view text) {
  line.replace(column, text.size(), text);
}

bool aboveZero(std::string_view digits) { return digits > std::string_view("00000"); }

}  // namespace

std::string fieldLine(std::span<const char> record, bool withoutName) {
  std::string line(kLine, ' ');
  if (!withoutName) {
    put(line, 0, textOf(record, R::kLevelNumber));
    put(line, kNameColumn, textOf(record, R::kDataName));
  }
  const std::string_view occurrence = textOf(record, R::kOccurrenceNumber);
  if (aboveZero(occurrence)) {
    std::string_view lastThree = occurrence.substr(2);
    while (lastThree.size() > 1 && lastThree.front() == '0') lastThree.remove_prefix(1);
    const std::string shown = "(" + std::string(lastThree) + ")";
    put(line, kOccurrenceEnd + 1 - shown.size(), shown);
  }
  if (textOf(record, R::kFieldType) == "GP") {
    put(line, kPictureColumn, "GROUP");
  } else {
    put(line, kPictureColumn, textOf(record, R::kPictureText));
    put(line, kUsageColumn, textOf(record, R::kUsageText));
  }
  const std::string_view start = textOf(record, R::kStartPosition);
  if (aboveZero(start)) put(line, kStartColumn, online::zeroSuppressed(start));
  const std::string_view length = textOf(record, R::kFieldLength);
  if (aboveZero(length)) put(line, kLengthColumn, online::zeroSuppressed(length));
  return line;
}

std::string redefinesLine(std::span<const char> record, std::span<const char> redefined) {
  std::string text = std::string(upToBlank(textOf(record, R::kDataName))) + " REDEFINES " +
                     std::string(upToBlank(textOf(redefined, R::kDataName)));
  text.resize(kRedefinesArea, ' ');
  std::string line(kLine, ' ');
  put(line, 0, textOf(record, R::kLevelNumber));
  put(line, kNameColumn, std::string_view(text).substr(0, kRedefinesShown));
  return line;
}

}  // namespace layoutdisplay
