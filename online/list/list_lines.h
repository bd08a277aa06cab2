// The lines of a record list page: each record as a window of 64 bytes from
// firstByteShown, one character line a record, or in hexadecimal mode a character line
// with the lines of high and low digits below it; the figure beside each record's line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "online/zero_suppressed.h"

namespace recordlist {

inline constexpr int kListLines = 16;
inline constexpr int kWindowWidth = 64;
inline constexpr int kLineDataWidth = 71;  // the window, then blanks
inline constexpr int kFigureWidth = 5;
// Figure of a relative record whose number is not above 0.
inline constexpr std::int64_t kUnknownRecordNumber = -13;

struct PageLines {
  std::array<std::string, kListLines> lines;  // kWindowWidth characters each
  std::array<std::int64_t, kListLines> figures{};  // 0 shows blank
  int linesFilled = 0;
  int highestShownByte = 0;  // highest record position shown on the page

  PageLines() { clear(); }
  void clear();
};

// The record into the next line (three lines in hexadecimal mode); `figure` stands beside
// its character line. A record that ends before the window gives blank lines.
void formatRecord(PageLines& page, std::span<const char> record, int firstByteShown, bool hexMode,
                  std::int64_t figure);

// The line that tells the read limit stopped the list.
void addLimitMarker(PageLines& page);

// The 5 characters of a line figure: leading zeros blank, a zero all blank, "   ? " for an
// unknown record number.
std::string figureText(std::int64_t figure);

using online::zeroSuppressed;

}  // namespace recordlist
