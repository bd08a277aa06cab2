/*
 * Builds the text lines for one field record by overwriting parts of a blank 79-character line.
 * Both builders take everything from the records passed in and keep no state, so the caller
 * decides which line goes where.
 */
#include "detail_lines.h"

#include <algorithm>

#include "bytes/layout.h"
#include "formats/control_file.h"
#include "online/field_columns.h"

namespace layoutdisplay {

namespace {

using R = formats::LayoutFieldRecord;

constexpr std::size_t kLine = 79;
// 0-based columns of the line's parts.
constexpr std::size_t kNameColumn = 3;
constexpr std::size_t kOccurrenceEnd = 38;  // the ")"
constexpr std::size_t kRedefinesArea = 75;
constexpr std::size_t kRedefinesShown = 67;  // up to position 70

// The view points into the record, so it must be used before that record is read over.
std::string_view textOf(std::span<const char> record, const bytes::Field& f) {
  return {record.data() + f.offset, static_cast<std::size_t>(f.width)};
}

std::string_view upToBlank(std::string_view s) { return s.substr(0, std::min(s.find(' '), s.size())); }

// The line keeps its length only while the text ends inside it; replace would lengthen the string
// otherwise.
void put(std::string& line, std::size_t column, std::string_view text) {
  line.replace(column, text.size(), text);
}


}  // namespace

std::string fieldLine(std::span<const char> record, bool withoutName) {
  std::string line(kLine, ' ');
  if (!withoutName) {
    put(line, 0, textOf(record, R::kLevelNumber));
    put(line, kNameColumn, textOf(record, R::kDataName));
  }
  online::putFieldColumns(line, record, kOccurrenceEnd);
  return line;
}

std::string redefinesLine(std::span<const char> record, std::span<const char> redefined) {
  // Two 30-character names make 30 + 11 + 30 = 71 characters, of which the last four are lost in
  // the cut to 67.
  std::string text = std::string(upToBlank(textOf(record, R::kDataName))) + " REDEFINES " +
                     std::string(upToBlank(textOf(redefined, R::kDataName)));
  text.resize(kRedefinesArea, ' ');
  std::string line(kLine, ' ');
  put(line, 0, textOf(record, R::kLevelNumber));
  put(line, kNameColumn, std::string_view(text).substr(0, kRedefinesShown));
  return line;
}

}  // namespace layoutdisplay
