// How the selection screens read and show the numbers typed into their 5-character fields
// (read limit, start positions, start record number).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace selection {

struct TypedNumber {
  std::array<char, 5> digits;  // the typed span right-aligned into "00000"
  bool numeric;                // all five are '0' to '9'
  std::string_view text() const { return {digits.data(), digits.size()}; }
  int value() const;           // only when numeric
};

// The characters from the first to the last non-blank one, right-aligned into five '0':
// 250 typed anywhere in the field gives 00250; "1 2" gives "001 2", not numeric.
TypedNumber readNumber(std::string_view field);

// A figure of the program's own as the screen shows it: `width` digits, leading zeros
// blank. A value too wide for the field keeps its last `width` digits.
std::string shownFigure(long value, int width);

// A field counts as blank when it holds no character above the blank.
bool isBlank(std::string_view field);

}  // namespace selection
