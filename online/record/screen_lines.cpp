/*
 * Moves record bytes between the fifteen screen lines and the record buffer, and turns a bad page
 * position into the screen position for the cursor. Hex input has a fixed order: the lines are
 * split into three strings, the digits checked, the bytes computed from them, and only then copied
 * to the record. Character input needs just the control check before its copy. Page positions
 * count from 1, and n is how many of them hold record bytes.
 */
#include "screen_lines.h"

#include <algorithm>

#include "bms/geometry.h"
#include "formats/control_file.h"
#include "online/record_display.h"

namespace recordview {
namespace {

// Holds only for 0-9 and A-F ('C' gives 12), so the digits must have passed firstInvalidHexDigit.
int hexValue(char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; }

// Screen position of page position i (from 1) on the digit line `digitRow` (1 high, 2 low)
// of its triple.
int digitPosition(int i, int digitRow) {
  // Position 65 with digitRow 1 is in triple 1: row 5 + 3 + 1 = 9, column 3.
  const int triple = (i - 1) / kLineBytes;
  return bms::at(kFirstRecordRow + 3 * triple + digitRow, kDataColumn + (i - 1) % kLineBytes);
}

std::optional<int> firstInvalid(const std::string& digits, int n, int digitRow) {
  for (int i = 1; i <= std::min(n, kHexPageBytes); ++i) {
    char invalid = ' ';
    online::hexDigitCheck(digits[static_cast<std::size_t>(i - 1)], invalid);
    if (invalid == 'Y') return digitPosition(i, digitRow);
  }
  return std::nullopt;
}

}  // namespace

HexAreas splitHexLines(const PageLines& lines) {
  HexAreas areas;
  for (int t = 0; t < kHexTriples; ++t) {
    // Each line must be exactly 64 long; a shorter one would shift every later byte against its
    // digits.
    areas.chars += lines[static_cast<std::size_t>(3 * t)];
    areas.high += lines[static_cast<std::size_t>(3 * t + 1)];
    areas.low += lines[static_cast<std::size_t>(3 * t + 2)];
  }
  return areas;
}

PageLines joinHexLines(const HexAreas& areas) {
  PageLines lines;
  for (int t = 0; t < kHexTriples; ++t) {
    const auto from = static_cast<std::size_t>(t * kLineBytes);
    lines[static_cast<std::size_t>(3 * t)] = areas.chars.substr(from, kLineBytes);
    lines[static_cast<std::size_t>(3 * t + 1)] = areas.high.substr(from, kLineBytes);
    lines[static_cast<std::size_t>(3 * t + 2)] = areas.low.substr(from, kLineBytes);
  }
  return lines;
}

std::optional<int> firstInvalidHexDigit(const HexAreas& areas, int n) {
  // A bad high digit anywhere on the page is reported before a bad low digit, even one nearer the
  // top.
  if (auto high = firstInvalid(areas.high, n, 1)) return high;
  return firstInvalid(areas.low, n, 2);
}

void hexLinesToBytes(HexAreas& areas, int n) {
  for (int i = 1; i <= kHexPageBytes; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    if (i <= n) {
      // High 'C' and low '1' give 16 * 12 + 1 = 193.
      areas.chars[at] = static_cast<char>(16 * hexValue(areas.high[at]) + hexValue(areas.low[at]));
    } else {
      areas.high[at] = ' ';
      areas.low[at] = ' ';
    }
  }
}

// Works on a copy, so the caller's areas keep the real bytes for takeHexBytes.
PageLines showConvertedBytes(HexAreas areas) {
  std::transform(areas.chars.begin(), areas.chars.end(), areas.chars.begin(), online::displayableChar);
  return joinHexLines(areas);
}

std::optional<int> firstTypedControl(const PageLines& lines, int n) {
  for (int i = 1; i <= std::min(n, kCharacterPageBytes); ++i) {
    const int line = (i - 1) / kLineBytes, column = (i - 1) % kLineBytes;
    if (formats::isTypedControl(lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)]))
      return bms::at(kFirstRecordRow + line, kDataColumn + column);
  }
  return std::nullopt;
}

void blankFromPosition(PageLines& lines, int from) {
  for (int i = std::max(from, 1); i <= kCharacterPageBytes; ++i)
    lines[static_cast<std::size_t>((i - 1) / kLineBytes)][static_cast<std::size_t>((i - 1) % kLineBytes)] = ' ';
}

void takeCharacterLines(const PageLines& lines, std::span<char> record, int firstByte, int n) {
  for (int i = 1; i <= std::min(n, kCharacterPageBytes); ++i) {
    const char typed = lines[static_cast<std::size_t>((i - 1) / kLineBytes)][static_cast<std::size_t>((i - 1) % kLineBytes)];
    const auto p = static_cast<std::size_t>(firstByte + i - 2);
    // A '.' leaves the record byte as it was, so a period cannot be entered in character form.
    if (typed != '.' && p < record.size()) record[p] = typed;
  }
}

void takeHexBytes(const HexAreas& areas, std::span<char> record, int firstByte, int n) {
  for (int i = 1; i <= std::min(n, kHexPageBytes); ++i) {
    const auto p = static_cast<std::size_t>(firstByte + i - 2);
    // Here chars must already hold converted bytes, and a '.' is stored like any other.
    if (p < record.size()) record[p] = areas.chars[static_cast<std::size_t>(i - 1)];
  }
}

}  // namespace recordview
