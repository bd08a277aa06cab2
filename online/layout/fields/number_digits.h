// The widths a stored layout's numeric fields are read and written with, the same both
// ways: a number of at most 18 digits, packed in at most 10 bytes, binary in at most 8,
// a negative zoned number marked by X'40' added to its last digit.
#pragma once

#include <cstdint>
#include <string>

namespace layout {

inline constexpr int kNumberDigits = 18;
inline constexpr int kPackedWidth = 10;
inline constexpr int kBinaryWidth = 8;
inline constexpr int kNegativeZone = 0x40;

// `magnitude` as kNumberDigits digits, leading zeros kept; higher digits are dropped.
inline std::string numberDigits(std::uint64_t magnitude) {
  std::string digits(kNumberDigits, '0');
  for (int i = kNumberDigits - 1; i >= 0 && magnitude > 0; --i, magnitude /= 10)
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + magnitude % 10);
  return digits;
}

}  // namespace layout
