/*
 * Turns a scaled number and its sign into the bytes of a zoned, packed or binary field, or into
 * nullopt. encodeNumber settles the sign first, then has holds check the range, and only then
 * picks the encoder for the type. The encoders check nothing themselves: lastOf cuts leading
 * digits or bytes silently, so they rely on holds having passed.
 */
#include "layout/field_encoding.h"

#include <algorithm>
#include <array>

#include "number_digits.h"

namespace layout {

namespace {

// The last `length` characters of `text`, led by `pad` when it is shorter.
std::string lastOf(const std::string& text, int length, char pad) {
  const auto n = static_cast<std::size_t>(length);
  if (n <= text.size()) return text.substr(text.size() - n);
  return std::string(n - text.size(), pad) + text;
}

std::string zoned(const FieldShape& field, std::uint64_t magnitude, bool negative) {
  std::string digits = lastOf(numberDigits(magnitude), field.length, '0');
  if (negative && !digits.empty()) digits.back() = static_cast<char>(digits.back() + kNegativeZone);
  return digits;
}

std::string packed(const FieldShape& field, std::uint64_t magnitude, bool negative) {
  // 19 digit half-bytes and the sign, as ten bytes.
  const std::string digits = '0' + numberDigits(magnitude);
  const int sign = !field.isSigned ? 0xF : negative ? 0xD : 0xC;
  std::string area(kPackedWidth, '\0');
  for (int half = 0; half < kPackedWidth * 2; ++half) {
    const int value = half < kPackedWidth * 2 - 1 ? digits[static_cast<std::size_t>(half)] - '0' : sign;
    auto& byte = area[static_cast<std::size_t>(half / 2)];
    byte = static_cast<char>(half % 2 == 0 ? value << 4 : (static_cast<unsigned char>(byte) | value));
  }
  // Ten bytes are built, then cut from the left: -12345 in 4 bytes keeps 00 12 34 5D.
  return lastOf(area, field.length, '\0');
}

std::string binary(const FieldShape& field, std::uint64_t magnitude, bool negative) {
  const std::uint64_t value = negative ? ~magnitude + 1 : magnitude;
  std::string bytesOut(static_cast<std::size_t>(field.length), '\0');
  for (int i = field.length - 1, shift = 0; i >= 0; --i, shift += 8)
    bytesOut[static_cast<std::size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
  return bytesOut;
}

// Whether the field's bytes hold the number whole.
bool holds(const FieldShape& field, std::uint64_t magnitude, bool negative) {
  if (field.type == "BI") {
    const int bits = 8 * field.length - (field.isSigned ? 1 : 0);
    // Stops before the shift below, which is undefined from 64 bits on; a 9-byte field passes here
    // and is refused in encodeNumber.
    if (bits >= 64) return true;
    // Two's complement reaches one further below zero: 2 signed bytes take 32767, but 32768 when
    // negative.
    const std::uint64_t most = (std::uint64_t{1} << bits) - (negative ? 0 : 1);
    return magnitude <= most;
  }
  // The cap at 18 digits keeps the limit, at most 10^18, within 64 bits.
  const int digits = std::min(field.type == "PD" ? 2 * field.length - 1 : field.length, kNumberDigits);
  std::uint64_t limit = 1;
  for (int d = 0; d < digits; ++d) limit *= 10;
  return magnitude < limit;
}

}  // namespace

std::optional<std::string> encodeNumber(const FieldShape& field, std::uint64_t magnitude,
                                        bool negative) {
  // Must come before holds: a sign left on an unsigned 2-byte binary field would let 65536
  // through.
  negative = negative && field.isSigned && magnitude != 0;
  if (field.length < 0 || !holds(field, magnitude, negative)) return std::nullopt;
  if (field.type == "ZN") return zoned(field, magnitude, negative);
  if (field.type == "PD") return packed(field, magnitude, negative);
  if (field.type == "BI" && field.length <= kBinaryWidth) return binary(field, magnitude, negative);
  return std::nullopt;
}

}  // namespace layout
