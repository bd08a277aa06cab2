/*
 * Finds an argument in a record by comparing strings of hex digits, and translates between screen
 * positions and record bytes on either side of that search. The typed line is first parsed into
 * digits, the cursor then gives the start byte, the search yields a byte and half-byte offset, and
 * these become a cursor position and, if needed, a new page start. No state is kept here: the
 * caller supplies the page and stores the argument and results between requests.
 */
#include "find.h"

#include <algorithm>

#include "bms/geometry.h"
#include "command_line.h"
#include "online/record_display.h"
#include "page.h"

namespace recordview {
namespace {

constexpr char kQuote = '"';

std::string textDigits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    const auto pair = online::byteToHexDigits(c);
    digits.append(pair.begin(), pair.end());
  }
  return digits;
}

// The characters from `from` (1-based) up to the next double quote, or to the end of the
// line when there is none.
std::string_view upToQuote(std::string_view line, std::size_t from) {
  if (from > line.size()) return {};
  const std::string_view rest = line.substr(from - 1);
  return rest.substr(0, rest.find(kQuote));
}

// The window at byte i (1-based) as hex digits: `bytes` record bytes, blanks past the end.
std::string windowDigits(std::span<const char> record, int recordLength, int i, int bytes) {
  std::string digits;
  digits.reserve(static_cast<std::size_t>(bytes) * 2);
  for (int p = i; p < i + bytes; ++p) {
    const bool inRecord = p <= recordLength && p <= static_cast<int>(record.size());
    const auto pair = online::byteToHexDigits(inRecord ? record[static_cast<std::size_t>(p - 1)] : ' ');
    digits.append(pair.begin(), pair.end());
  }
  return digits;
}

}  // namespace

ParsedFind parseFindArgument(std::string_view line) {
  ParsedFind parsed;
  const std::size_t l = lengthToLastAboveBlank(line);  // 1-based position; 0: none
  // Positions outside the line read as a blank, so the quote tests below also hold when l is 0.
  const auto at = [&](std::size_t p) { return p >= 1 && p <= line.size() ? line[p - 1] : ' '; };
  const bool startsQuoted = at(1) == kQuote;
  const bool endsQuoted = at(l) == kQuote;

  // The quoted forms are tested before the check for inner blanks, so text in quotes may contain
  // them.
  if (startsQuoted && endsQuoted) {
    parsed.argument.digits = textDigits(upToQuote(line, 2));
    return parsed;
  }
  const bool hexForm = at(1) == 'X' && at(2) == kQuote;
  if (hexForm && endsQuoted) {
    // The digits lie between the opening quote at position 2 and the closing one at l. In X"C1G2"
    // the G is at position 5, and that is the position reported.
    for (std::size_t p = 3; p < l; ++p) {
      char invalid = ' ';
      online::hexDigitCheck(at(p), invalid);
      if (invalid == 'Y') {
        parsed.outcome = ParsedFind::Outcome::InvalidHexDigit;
        parsed.invalidPosition = static_cast<int>(p);
        return parsed;
      }
    }
    parsed.argument = {std::string(upToQuote(line, 3)), true};
    return parsed;
  }
  const std::string_view word = line.substr(0, l);
  const bool innerBlank = std::any_of(word.begin(), word.end(), [](char c) { return !aboveBlank(c); });
  // A form with only one of its quotes is refused here instead of being searched for as a plain
  // word.
  if (innerBlank || hexForm || endsQuoted || startsQuoted) {
    parsed.outcome = ParsedFind::Outcome::Unrecognized;
    return parsed;
  }
  parsed.argument.digits = textDigits(line.substr(0, l));
  return parsed;
}

int findStartByte(int cursorPosition, const FindPage& page) {
  int row = cursorPosition / bms::kColumns;
  const int column = cursorPosition % bms::kColumns;
  const int lastRecordRow = kFirstRecordRow + kRecordLines - 1;
  // Rows 3, 4 and 5 below the first record row all become row 3, the character row of the second
  // line.
  if (page.hexMode && row > kFirstRecordRow && row <= lastRecordRow)
    row -= (row - kFirstRecordRow) % 3;  // a digit row counts as its character row
  const int rowsPerLine = page.hexMode ? 3 : 1;
  // This is the character row of the last line with data, which is enough because digit rows were
  // already moved up to theirs.
  const int lastDataRow = kFirstRecordRow + rowsPerLine * ((page.lastByte - page.firstByte) / kLineBytes);

  int start;
  if (row < kFirstRecordRow) {
    start = page.firstByte;
  } else if (row > lastDataRow) {
    start = page.lastByte + 1;
  } else {
    const int lineStart = page.firstByte + kLineBytes * ((row - kFirstRecordRow) / rowsPerLine);
    if (column < kDataColumn)
      start = lineStart;
    else if (column < kDataColumn + kLineBytes)
      start = lineStart + column - kDataColumn;
    else
      start = lineStart + kLineBytes;
  }
  return start > page.recordLength || start <= 0 ? 1 : start;
}

std::optional<FindMatch> searchRecord(std::span<const char> record, int recordLength,
                                      const FindArgument& argument, int startByte, bool acceptAtStart) {
  const std::string& wanted = argument.digits;
  const auto d = wanted.size();
  // A hex argument may start on a low half: its window holds one byte more.
  const int windowBytes = static_cast<int>(argument.hex ? d / 2 + 1 : d / 2);
  for (int i = startByte; i <= recordLength; ++i) {
    const std::string window = windowDigits(record, recordLength, i, windowBytes);
    std::optional<int> offset;
    if (window.compare(0, d, wanted) == 0)
      offset = 0;
    else if (argument.hex && window.compare(1, d, wanted) == 0)
      offset = 1;
    if (!offset) continue;
    // Only the start byte is passed over, so a repeat can find an occurrence that overlaps the
    // previous one.
    if (i == startByte && !acceptAtStart) continue;
    return FindMatch{i, *offset};
  }
  return std::nullopt;
}

std::string findMatchMessage(std::string_view findInput, int byte) {
  const std::string_view quoted = findInput.substr(0, lengthToLastAboveBlank(findInput));
  std::string message = "'" + std::string(quoted) + "' STARTS AT " + std::to_string(byte) + " BYTE";
  if (message.size() > 79) message.resize(79);
  return message;
}

MatchShown showFindMatch(const FindMatch& match, const FindPage& page, bool hexArgument) {
  MatchShown shown;
  const int rowsPerLine = page.hexMode ? 3 : 1;
  if (match.byte >= page.firstByte && match.byte <= page.lastByte) {
    const int line = (match.byte - page.firstByte) / kLineBytes;
    const int column = match.byte - page.firstByte - kLineBytes * line;
    shown.cursor = bms::at(kFirstRecordRow + rowsPerLine * line, kDataColumn + column);
  } else {
    // The new page starts on a line boundary counted from byte 1, which puts the match on the
    // first record row. If a line held 64 bytes, byte 130 would give page start 129 and column
    // offset 1. The cursor is already meant for that page, so the caller has to build it.
    shown.newPageStart = kLineBytes * ((match.byte - 1) / kLineBytes) + 1;
    shown.cursor = bms::at(kFirstRecordRow, kDataColumn + (match.byte - 1) % kLineBytes);
  }
  // The first digit row below the character holds the high half and the second the low half, so
  // offset 1 moves the cursor two rows down.
  if (hexArgument && page.hexMode) shown.cursor += bms::kColumns * (1 + match.halfByteOffset);
  return shown;
}

}  // namespace recordview
