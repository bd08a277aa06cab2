/*
 * Converts between int64 values and the byte forms of a number: display digits, packed, zoned and
 * binary. The decimal decoders build the value from the left and stop at the first byte that
 * breaks the format. The encoders fill the area from the right, and those that can refuse a value
 * do so before the first write, so a refusal leaves the area as it was. Zoned output is display
 * digits with the sign added afterwards.
 */
#include "bytes/codec.h"

#include <cstring>

namespace bytes {
namespace {

// Without the cast a char from X'80' up could be negative and spread sign bits into the shifts and
// comparisons.
std::uint8_t byteAt(In in, std::size_t i) { return static_cast<std::uint8_t>(in[i]); }

// 10^n for the largest n that fits an int64 (18 digits are always safe).
constexpr int kMaxDigits = 18;

bool fitsDigits(std::int64_t magnitude, std::size_t digitCount) {
  if (digitCount >= kMaxDigits) return true;
  // For two digits the limit becomes 100, so 99 fits and 100 does not. At most 17 multiplications
  // run, so it cannot overflow.
  std::int64_t limit = 1;
  for (std::size_t i = 0; i < digitCount; ++i) limit *= 10;
  return magnitude < limit;
}

}  // namespace

namespace digits {

std::optional<std::int64_t> decode(In in) {
  // Up to 18 digits, value * 10 plus a digit stays within int64, so the loop needs no overflow
  // check.
  if (in.empty() || in.size() > kMaxDigits) return std::nullopt;
  std::int64_t value = 0;
  for (char c : in) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool encode(Out out, std::int64_t value) {
  if (value < 0 || !fitsDigits(value, out.size())) return false;
  for (std::size_t i = out.size(); i-- > 0;) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return true;
}

}  // namespace digits

namespace packed {

std::optional<std::int64_t> decode(In in) {
  if (in.empty() || in.size() * 2 - 1 > kMaxDigits) return std::nullopt;
  std::int64_t value = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const std::uint8_t b = byteAt(in, i);
    const int high = b >> 4, low = b & 0x0F;
    if (high > 9) return std::nullopt;
    value = value * 10 + high;
    if (i + 1 < in.size()) {
      if (low > 9) return std::nullopt;
      value = value * 10 + low;
    } else {
      // D and B mean negative; A, C, E and F fall through as positive. A decimal digit here means
      // the sign is missing.
      if (low == 0xD || low == 0xB) return -value;
      if (low < 0xA) return std::nullopt;
    }
  }
  return value;
}

bool encode(Out out, std::int64_t value, std::uint8_t positiveSign) {
  if (out.empty()) return false;
  const bool negative = value < 0;
  // Negating in unsigned arithmetic is defined even for INT64_MIN, whose magnitude of 2^63 is then
  // refused below.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::size_t digitCount = out.size() * 2 - 1;
  if (magnitude > static_cast<std::uint64_t>(INT64_MAX) ||
      !fitsDigits(static_cast<std::int64_t>(magnitude), digitCount))
    return false;
  const std::uint8_t sign = negative ? 0xD : positiveSign;
  // Digits from the right: the last byte holds one digit and the sign.
  for (std::size_t i = out.size(); i-- > 0;) {
    std::uint8_t low, high;
    if (i + 1 == out.size()) {
      low = sign;
    } else {
      low = static_cast<std::uint8_t>(magnitude % 10);
      magnitude /= 10;
    }
    high = static_cast<std::uint8_t>(magnitude % 10);
    magnitude /= 10;
    out[i] = static_cast<char>((high << 4) | low);
  }
  return true;
}

}  // namespace packed

namespace zoned {

std::optional<std::int64_t> decode(In in) {
  if (in.empty() || in.size() > kMaxDigits) return std::nullopt;
  std::int64_t value = 0;
  bool negative = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    std::uint8_t b = byteAt(in, i);
    // Only the last byte may carry the sign: X'313273' gives -123, while X'73' in an earlier place
    // fails the digit test.
    if (i + 1 == in.size() && b >= 0x70 && b <= 0x79) {
      negative = true;
      b = static_cast<std::uint8_t>(b - 0x40);
    }
    if (b < '0' || b > '9') return std::nullopt;
    value = value * 10 + (b - '0');
  }
  return negative ? -value : value;
}

bool encode(Out out, std::int64_t value) {
  const bool negative = value < 0;
  if (value == INT64_MIN) return false;
  const std::int64_t magnitude = negative ? -value : value;
  if (out.empty() || !fitsDigits(magnitude, out.size())) return false;
  // The result needs no test, as the magnitude is not negative and its fit was checked above.
  digits::encode(out, magnitude);
  if (negative) out[out.size() - 1] = static_cast<char>(out[out.size() - 1] + 0x40);
  return true;
}

}  // namespace zoned

namespace bigEndian {

std::uint64_t decodeUnsigned(In in) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < in.size() && i < 8; ++i) value = (value << 8) | byteAt(in, i);
  return value;
}

std::int64_t decodeSigned(In in) {
  if (in.empty()) return 0;
  std::uint64_t value = decodeUnsigned(in);
  const std::size_t bits = 8 * std::min<std::size_t>(in.size(), 8);
  // Copies the sign bit into the higher bits: X'FFFE' becomes -2. The width test comes first
  // because shifting by 64 is undefined.
  if (bits < 64 && (value >> (bits - 1)) & 1) value |= ~std::uint64_t{0} << bits;
  return static_cast<std::int64_t>(value);
}

bool encode(Out out, std::int64_t value) {
  if (out.empty() || out.size() > 8) return false;
  const std::size_t bits = 8 * out.size();
  // Two bytes accept -32768 to 65535. Eight bytes take any int64, and shifting by 64 for their
  // limit would be undefined.
  if (bits < 64) {
    // Accept the signed and the unsigned range of the width.
    const std::int64_t low = -(std::int64_t{1} << (bits - 1));
    const std::int64_t high = (std::int64_t{1} << bits) - 1;
    if (value < low || value > high) return false;
  }
  auto u = static_cast<std::uint64_t>(value);
  for (std::size_t i = out.size(); i-- > 0;) {
    out[i] = static_cast<char>(u & 0xFF);
    u >>= 8;
  }
  return true;
}

}  // namespace bigEndian

namespace native16 {

// The caller must pass at least two bytes; the length is not checked here.
std::int16_t decode(In in) {
  const auto lo = static_cast<std::uint16_t>(byteAt(in, 0));
  const auto hi = static_cast<std::uint16_t>(byteAt(in, 1));
  return static_cast<std::int16_t>(lo | (hi << 8));
}

void encode(Out out, std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  out[0] = static_cast<char>(u & 0xFF);
  out[1] = static_cast<char>(u >> 8);
}

}  // namespace native16

}  // namespace bytes
