/*
 * Converts between typed or computed figures and the fixed-width digits shown on the screen.
 */
#include "number_rule.h"

#include <algorithm>

#include "online/record_display.h"
#include "online/zero_suppressed.h"

namespace selection {

int TypedNumber::value() const {
  int v = 0;
  // Five digits give at most 99999, which fits an int.
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

TypedNumber readNumber(std::string_view field) {
  TypedNumber n{online::commandFieldNumber(field), false};
  n.numeric = std::all_of(n.digits.begin(), n.digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  return n;
}

std::string shownFigure(long value, int width) {
  std::string digits = std::to_string(value < 0 ? 0 : value);
  const auto w = static_cast<std::size_t>(width);
  // With width 5, 42 becomes 00042 and 123456 becomes 23456.
  digits = digits.size() >= w ? digits.substr(digits.size() - w) : std::string(w - digits.size(), '0') + digits;
  return online::zeroSuppressedShowingLast(digits);
}

bool isBlank(std::string_view field) {
  // The cast keeps characters from 0x80 up from comparing as negative, and so as blank, where char
  // is signed.
  return std::none_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; });
}

}  // namespace selection
