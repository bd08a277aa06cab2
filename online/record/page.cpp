/*
 * Lays out one page of a record as fixed-width lines, with one line per group of bytes in
 * character form and three in hex form: the characters, then the high and low digits. Positions
 * count from 1 throughout.
 */
#include "page.h"

#include <algorithm>

#include "online/record_display.h"

namespace recordview {

PageLines blankLines() {
  PageLines lines;
  lines.fill(std::string(kLineBytes, ' '));
  return lines;
}

Page buildPage(std::span<const char> record, int readLength, int start, bool hex) {
  Page page;
  page.firstByte = start;
  const int bytesPerPage = hex ? kHexPageBytes : kCharacterPageBytes;
  const int available = std::min<int>(readLength, static_cast<int>(record.size()));
  const int last = std::min(start + bytesPerPage - 1, available);
  // When nothing is left to show, lastByte is start - 1, so the page has a length of zero.
  page.lastByte = start <= last ? last : start - 1;

  const int rowsPerGroup = hex ? 3 : 1;
  for (int p = start; p <= last; ++p) {
    const int offset = p - start;
    const int line = offset / kLineBytes * rowsPerGroup;
    const auto column = static_cast<std::size_t>(offset % kLineBytes);
    const char byte = record[static_cast<std::size_t>(p - 1)];
    page.lines[static_cast<std::size_t>(line)][column] = online::displayableChar(byte);
    if (hex) {
      const auto digits = online::byteToHexDigits(byte);
      page.lines[static_cast<std::size_t>(line + 1)][column] = digits[0];
      page.lines[static_cast<std::size_t>(line + 2)][column] = digits[1];
    }
    // The label is the count of bytes before the line, in whole lines. Each byte overwrites it, so
    // the last one on the line decides.
    page.labels[static_cast<std::size_t>(line)] = kLineBytes * ((p - 1) / kLineBytes);
  }
  return page;
}

std::string editedLabel(int line, int label) {
  std::string text = zeroSuppressed(label, 5);
  // A zero label is valid only on the first line, because buildPage gives lower lines at least
  // kLineBytes.
  if (line == 0 && label == 0) text.back() = '0';
  return text;
}

}  // namespace recordview
