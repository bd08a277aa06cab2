// One page of a record: 15 lines of 64 bytes in character form (up to 960 bytes), or 5
// triples in hex form (a character line, a line of high digits, a line of low digits: up to
// 320 bytes). Record positions count from 1; a page starts on a line boundary, 64k + 1.
#pragma once

#include <array>
#include <span>
#include <string>

#include "online/zero_suppressed.h"

#include "record_maps.h"

namespace recordview {

inline constexpr int kCharacterPageBytes = kRecordLines * kLineBytes;  // 960
inline constexpr int kHexPageBytes = kCharacterPageBytes / 3;          // 320
inline constexpr int kHexTriples = kRecordLines / 3;

using PageLines = std::array<std::string, kRecordLines>;

// Fifteen lines of 64 blanks.
PageLines blankLines();

struct Page {
  PageLines lines = blankLines();
  // Label of each line: 64 * ((p - 1) div 64) for the last byte p placed on it; the lines
  // that have none (digit lines, lines past the record) keep 0.
  std::array<int, kRecordLines> labels{};
  int firstByte = 1;
  int lastByte = 0;  // firstByte - 1 when the page shows nothing
};

// BuildPage from `start` over the bytes read (readLength of them). A page ends with the
// record's last byte; a start beyond it, possible only when another task shortened the
// record since the page was last shown, gives an empty page.
Page buildPage(std::span<const char> record, int readLength, int start, bool hex);

// The label fields as shown: line 1 always shows its last digit (0 as "    0"), the other
// lines blank out every leading zero (0 as five blanks).
std::string editedLabel(int line, int label);

using online::zeroSuppressed;

}  // namespace recordview
