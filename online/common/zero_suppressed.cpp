/*
 * Blanks leading zeros without changing the length; a number is first cut or padded to its width
 * and then treated as a digit string.
 */
#include "online/zero_suppressed.h"

namespace online {
namespace {

std::string blankLeadingZeros(std::string_view digits, std::size_t kept) {
  std::string shown(digits);
  // Adding kept to i, rather than subtracting it from the size, keeps an empty string from
  // wrapping around.
  for (std::size_t i = 0; i + kept < shown.size() && shown[i] == '0'; ++i) shown[i] = ' ';
  return shown;
}

}  // namespace

std::string zeroSuppressed(long long value, int width) {
  // The width must not be negative, or it becomes a huge unsigned length.
  const auto w = static_cast<std::size_t>(width);
  std::string digits = std::to_string(value > 0 ? value : 0);
  digits = digits.size() >= w ? digits.substr(digits.size() - w) : std::string(w - digits.size(), '0') + digits;
  return zeroSuppressed(digits);
}

std::string zeroSuppressed(std::string_view digits) { return blankLeadingZeros(digits, 0); }

std::string zeroSuppressedShowingLast(std::string_view digits) { return blankLeadingZeros(digits, 1); }

}  // namespace online
