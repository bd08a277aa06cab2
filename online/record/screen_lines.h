// The record lines as the user typed over them, and what ENTER makes of them. Page
// position i (from 1) is byte i of the page: in character form column (i - 1) mod 64 of line
// (i - 1) div 64; in hex form the same column of triple (i - 1) div 64, in each of its three
// lines.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "page.h"

namespace recordview {

// The hex form's lines split into three areas of 320 positions: the character lines, the
// high-digit lines and the low-digit lines of the five triples.
struct HexAreas {
  std::string chars;
  std::string high;
  std::string low;
};

HexAreas splitHexLines(const PageLines& lines);
PageLines joinHexLines(const HexAreas& areas);

// The hex digit check over page positions 1 to min(n, 320): the screen position of the first
// invalid high digit of the page, or when all are valid of the first invalid low digit.
std::optional<int> firstInvalidHexDigit(const HexAreas& areas, int n);
// HexLinesToBytes: positions 1 to min(n, 320) of the character area take the bytes their
// digits stand for; the digits of the positions after them become blanks.
void hexLinesToBytes(HexAreas& areas, int n);
// ShowConvertedBytes: the character area in display form, joined with the digit lines.
PageLines showConvertedBytes(HexAreas areas);

// Character form: the screen position of the first of page positions 1 to n that holds a
// typed control (formats::isTypedControl), which no record byte is typed as.
std::optional<int> firstTypedControl(const PageLines& lines, int n);

// Character form: the line buffers from page position `from` on become blanks.
void blankFromPosition(PageLines& lines, int from);

// The page's bytes taken into `record` (the fresh copy read for update), page position 1
// at record byte `firstByte`, n positions. Character form: a '.' keeps the byte on file,
// since '.' is what every byte not shown as itself looks like.
void takeCharacterLines(const PageLines& lines, std::span<char> record, int firstByte, int n);
void takeHexBytes(const HexAreas& areas, std::span<char> record, int firstByte, int n);

}  // namespace recordview
