/*
 * Turns one field record of a layout into print lines and hands them to the page buffer. The line
 * is built in a blank string by column: first the level and name, then the field's columns, then,
 * when a record is printed, its value and bytes. Nesting depth is carried from one call to the
 * next, so the records must come in layout order. The page position is shared with the caller
 * through the pages object, and long values move to a new page between chunks.
 */
#include "field_lines.h"

#include <algorithm>
#include <cstring>

#include "layout/field_shape.h"
#include "layout/field_value.h"
#include "online/conversation.h"
#include "online/field_columns.h"
#include "print_messages.h"

namespace print {

namespace {

using R = formats::LayoutFieldRecord;

// The value area takes 32 columns from 84 to 115. One blank column follows, and the 13 characters
// of the not-numeric mark then end exactly at column 130.
constexpr std::size_t kFieldLineLength = 130;
constexpr std::size_t kNameArea = 46;
constexpr std::size_t kWorkLine = 85;
constexpr int kChunk = 32;
// 0-based columns of the field line.
constexpr std::size_t kOccurrenceEnd = 50;
constexpr std::size_t kValueColumn = 84;
constexpr std::size_t kNotNumericColumn = 117;

std::string_view textOf(std::span<const char> record, const bytes::Field& f) {
  return {record.data() + f.offset, static_cast<std::size_t>(f.width)};
}
// Without a blank, find gives npos and the minimum keeps the whole text.
std::string_view upToBlank(std::string_view s) { return s.substr(0, std::min(s.find(' '), s.size())); }
// Text running past the line's end is cut, so the line keeps its length. The column must not lie
// beyond the end, or the subtraction would wrap.
void put(std::string& line, std::size_t column, std::string_view text) {
  line.replace(column, std::min(text.size(), line.size() - column), text.substr(0, line.size() - column));
}

constexpr std::string_view kPunctuation = "!#$%&*()-_+=[{]};:\"'|\\,</>?.`";

}  // namespace

char printCharacter(char byte) {
  const auto u = static_cast<unsigned char>(byte);
  const bool shown = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == ' ' ||
                     kPunctuation.find(byte) != std::string_view::npos;
  return shown ? byte : '.';
}

// Slots are never taken back when the nesting closes: after 01, 05, 10, 05 a new level 07 gets
// depth 4, not 3. Levels compare as text.
int LevelSlots::depth(std::string_view level) {
  for (int i = 0; i < kSlots; ++i) {
    std::string& slot = slots_[static_cast<std::size_t>(i)];
    if (slot == "  ") slot = std::string(level);
    if (slot == level) return i + 1;
  }
  return kSlots;
}

FieldPrinter::FieldPrinter(cics::Api& cics, PrintPages& pages, std::optional<std::span<const char>> record)
    : cics_(cics), pages_(pages), record_(record) {}

void FieldPrinter::print(Record& fieldRecord) {
  std::string fieldLine(kFieldLineLength, ' ');
  const std::string_view level = textOf(fieldRecord, R::kLevelNumber);
  // The reset must come before the depth lookup, so that 01 itself takes the first slot.
  if (level == "01") slots_.reset();
  const int depth = slots_.depth(level);
  // Depth 1 starts at column 0 and depth 2 at column 2, so column 1 is never an indent.
  const std::size_t indent = depth == 1 ? 0 : static_cast<std::size_t>(depth);
  std::string work(kWorkLine, ' ');
  put(work, indent, std::string(level) + " " + std::string(textOf(fieldRecord, R::kDataName)));
  put(fieldLine, 0, std::string_view(work).substr(0, kNameArea));

  if (textOf(fieldRecord, R::kRedefinesFlag) == "Y") {
    // The record area is reused to read the redefined item, so the current one is kept aside. It
    // must be put back even after a failed read, because the caller derives the next key from this
    // area.
    const Record item = fieldRecord;
    const auto redefined = bytes::Area(std::span<char>(fieldRecord)).number(R::kRedefinedSequence).value_or(0);
    bytes::Area(std::span<char>(fieldRecord))
        .setText(R::kKey, formats::fieldRecordKey(textOf(item, R::kLayoutName), static_cast<int>(redefined)));
    if (online::readControlRecord(cics_, fieldRecord) == cics::Resp::Normal) {
      const std::string text = std::string(upToBlank(textOf(item, R::kDataName))) + " REDEFINES " +
                               std::string(upToBlank(textOf(fieldRecord, R::kDataName)));
      // The level and its blank take three columns, so this text starts where the name stood and
      // overwrites it.
      put(work, indent + 3, text);
      pages_.addLine(work);
      // Level and name already went out on the line above, so the field line carries just the
      // other columns. If the read failed, it keeps them.
      std::fill(fieldLine.begin(), fieldLine.begin() + kNameArea, ' ');
    }
    fieldRecord = item;
  }

  online::putFieldColumns(fieldLine, fieldRecord, kOccurrenceEnd);
  const bool group = textOf(fieldRecord, R::kFieldType) == "GP";

  if (group || !record_) {
    pages_.addLine(fieldLine);
    return;
  }
  printValue(fieldRecord, fieldLine);
}

void FieldPrinter::printValue(const Record& fieldRecord, std::string& fieldLine) {
  const layout::FieldShape shape = layout::fieldShape(fieldRecord);
  const int recordLength = static_cast<int>(record_->size());
  const int first = shape.start.value_or(0);
  // Positions count from 1, and the record's length caps the last one. A missing start becomes 0
  // and leaves no byte to show.
  const int last = std::min(shape.end(), recordLength);
  const bool anyByte = first >= 1 && shape.length > 0 && first <= last;

  bool notNumeric = false;
  if (shape.isNumeric()) {
    if (anyByte) {
      const layout::FieldValue value = layout::formatNumericValue(shape, *record_);
      notNumeric = value.invalid;
      if (notNumeric) {
        put(fieldLine, kValueColumn, std::string(static_cast<std::size_t>(std::min(last - first + 1, kChunk)), '.'));
        put(fieldLine, kNotNumericColumn, messages::kNotNumeric);
      } else {
        put(fieldLine, kValueColumn, std::string_view(value.text).substr(0, kChunk));
      }
    }
    // The number has a line of its own. The page check behind it may put the bytes on the next
    // page.
    pages_.addLine(fieldLine);
    fieldLine.assign(kFieldLineLength, ' ');
    pages_.pageFullCheck();
  }
  if (!anyByte) {
    // A numeric field's line has already gone out above, so adding it here for both kinds would
    // print it twice.
    if (!shape.isNumeric()) pages_.addLine(fieldLine);
    return;
  }
  printChunks(first, last, !shape.isNumeric(), !notNumeric, fieldLine);
  pages_.pageFullCheck();
}

// Three lines a chunk. A field too long for the rest of the page goes on on the next page,
// so that none of its lines falls below the printed part of the page.
void FieldPrinter::printChunks(int first, int last, bool characterOnFieldLine, bool withCharacters,
                               std::string& fieldLine) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  bool firstChunk = true;
  for (int position = first; position <= last; position += kChunk) {
    if (!firstChunk && pages_.nextLine() + 2 > kPrintedLines) pages_.pageBreak();
    const int count = std::min(kChunk, last - position + 1);
    std::string characters, high, low;
    for (int i = 0; i < count; ++i) {
      const char byte = (*record_)[static_cast<std::size_t>(position - 1 + i)];
      // The unsigned value keeps bytes from X'80' up from giving a negative index. X'C1' puts C in
      // the high line and 1 below it.
      const auto u = static_cast<unsigned char>(byte);
      characters += printCharacter(byte);
      high += kHex[u >> 4];
      low += kHex[u & 0x0F];
    }
    if (!firstChunk || !characterOnFieldLine) fieldLine.assign(kFieldLineLength, ' ');
    // For an invalid number the first chunk goes out as its two hex lines alone, since the dots
    // already stand on the number's line.
    if (withCharacters || !firstChunk) {
      put(fieldLine, kValueColumn, characters);
      pages_.addLine(fieldLine);
    }
    std::string line(kFieldLineLength, ' ');
    put(line, kValueColumn, high);
    pages_.addLine(line);
    line.assign(kFieldLineLength, ' ');
    put(line, kValueColumn, low);
    pages_.addLine(line);
    fieldLine.assign(kFieldLineLength, ' ');
    firstChunk = false;
  }
}

}  // namespace print
