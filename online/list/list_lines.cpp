/*
 * Builds a list page in memory by cutting records to the byte window and appending them as lines,
 * with the figure at the same index. linesFilled is the shared cursor: clear a page before
 * refilling it, and add the limit marker after the last record, since the marker does not advance
 * the cursor.
 */
#include "list_lines.h"

#include <algorithm>

#include "online/record_display.h"

namespace recordlist {

void PageLines::clear() {
  for (std::string& l : lines) l.assign(kWindowWidth, ' ');
  figures.fill(0);
  linesFilled = 0;
  highestShownByte = 0;
}

void formatRecord(PageLines& page, std::span<const char> record, int firstByteShown, bool hexMode,
                  std::int64_t figure) {
  const int needed = hexMode ? 3 : 1;
  // Five hexadecimal records take 15 of the 16 lines; a sixth would need 18 and is dropped whole,
  // without a sign to the caller.
  if (page.linesFilled + needed > kListLines) return;
  std::string chars(kWindowWidth, ' '), high(kWindowWidth, ' '), low(kWindowWidth, ' ');
  const int length = static_cast<int>(record.size());
  const int windowEnd = firstByteShown + kWindowWidth - 1;
  int column = 0;
  int lastShown = 0;
  // With firstByteShown 65, a record of 100 bytes fills columns 0 to 35 and lastShown ends at 100;
  // one of 60 bytes never enters the loop.
  for (int p = std::max(firstByteShown, 1); p <= windowEnd && p <= length; ++p, ++column) {
    const char byte = record[static_cast<std::size_t>(p - 1)];
    chars[static_cast<std::size_t>(column)] = online::displayableChar(byte);
    const auto digits = online::byteToHexDigits(byte);
    high[static_cast<std::size_t>(column)] = digits[0];
    low[static_cast<std::size_t>(column)] = digits[1];
    lastShown = p;
  }
  page.highestShownByte = std::max(page.highestShownByte, lastShown);
  const auto k = static_cast<std::size_t>(page.linesFilled);
  page.lines[k] = chars;
  page.figures[k] = figure;
  page.linesFilled += 1;
  if (hexMode) {
    page.lines[k + 1] = high;
    page.lines[k + 2] = low;
    page.linesFilled += 2;
  }
}

void addLimitMarker(PageLines& page) {
  if (page.linesFilled >= kListLines) return;
  // 15 blanks, 41 characters of text and 8 blanks make up the 64 of the window.
  page.lines[static_cast<std::size_t>(page.linesFilled)] =
      std::string(15, ' ') + "** LIMIT OF RECORDS TO BE READ REACHED **" + std::string(8, ' ');
}

std::string figureText(std::int64_t figure) {
  if (figure == kUnknownRecordNumber) return "   ? ";
  return zeroSuppressed(figure, kFigureWidth);
}

}  // namespace recordlist
