// One codec per representation of a number in a byte area.
//
// Each decode returns nullopt when the bytes do not hold a valid value of that
// representation; each encode returns false when the value does not fit the width
// (the area is then left unchanged).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace bytes {

using In = std::span<const char>;
using Out = std::span<char>;

// Display digits: unsigned decimal, zero-filled on the left, '0' to '9'.
namespace digits {
std::optional<std::int64_t> decode(In in);
bool encode(Out out, std::int64_t value);
}  // namespace digits

// Packed decimal: two digits a byte, the last half-byte the sign (C or F positive, D
// negative). A field of n bytes holds 2n - 1 digits.
namespace packed {
std::optional<std::int64_t> decode(In in);
// positiveSign is 0xF (unsigned fields) or 0xC (signed fields).
bool encode(Out out, std::int64_t value, std::uint8_t positiveSign = 0xF);
}  // namespace packed

// Zoned decimal: one digit a byte; a negative value has X'40' added to its last byte
// ('0'..'9' become X'70'..X'79').
namespace zoned {
std::optional<std::int64_t> decode(In in);
bool encode(Out out, std::int64_t value);
}  // namespace zoned

// Big-endian binary, two's complement when signed; 1 to 8 bytes.
namespace bigEndian {
std::int64_t decodeSigned(In in);
std::uint64_t decodeUnsigned(In in);
bool encode(Out out, std::int64_t value);
}  // namespace bigEndian

// Native 16-bit signed integer, low byte first (the server's tables, the ECI block).
namespace native16 {
std::int16_t decode(In in);
void encode(Out out, std::int16_t value);
}  // namespace native16

}  // namespace bytes
