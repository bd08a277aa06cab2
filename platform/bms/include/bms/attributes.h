// The 24 printable field attribute characters: what each means to the user, and its 3270
// attribute bits.
//
// Programs and map definitions name attributes by character; the TN3270 layer sends the
// character's EBCDIC value as the attribute byte, which is exactly the bits below put
// through the 3270 graphic code table, so a terminal reads the same bits either way.
#pragma once

#include <cstdint>
#include <span>

namespace bms {

enum class Intensity : std::uint8_t { Normal, Bright, Dark };

// 3270 attribute byte bits (the low six; the top two only make the byte printable).
namespace attribute_bit {
inline constexpr std::uint8_t kProtected = 0x20;
inline constexpr std::uint8_t kNumeric = 0x10;   // with kProtected: autoskip
inline constexpr std::uint8_t kBright = 0x08;
inline constexpr std::uint8_t kDark = 0x0C;
inline constexpr std::uint8_t kIntensityMask = 0x0C;
inline constexpr std::uint8_t kModified = 0x01;  // modified-data tag
}  // namespace attribute_bit

struct Attribute {
  char character;
  std::uint8_t bits;

  constexpr bool isProtected() const { return (bits & attribute_bit::kProtected) != 0; }
  constexpr bool numeric() const { return (bits & attribute_bit::kNumeric) != 0; }
  // The cursor skips an autoskip field: protected and numeric together.
  constexpr bool autoskip() const { return isProtected() && numeric(); }
  constexpr bool modified() const { return (bits & attribute_bit::kModified) != 0; }
  constexpr Intensity intensity() const {
    switch (bits & attribute_bit::kIntensityMask) {
      case attribute_bit::kDark: return Intensity::Dark;
      case attribute_bit::kBright: return Intensity::Bright;
      default: return Intensity::Normal;  // 0x04 (pen-detectable) also shows normal
    }
  }
};

inline constexpr Attribute kAttributes[] = {
    {' ', 0x00}, {'A', 0x01}, {'H', 0x08}, {'I', 0x09}, {'<', 0x0C}, {'(', 0x0D},  // unprotected
    {'&', 0x10}, {'J', 0x11}, {'Q', 0x18}, {'R', 0x19}, {'*', 0x1C}, {')', 0x1D},  // numeric
    {'-', 0x20}, {'/', 0x21}, {'Y', 0x28}, {'Z', 0x29}, {'%', 0x2C}, {'_', 0x2D},  // protected
    {'0', 0x30}, {'1', 0x31}, {'8', 0x38}, {'9', 0x39}, {'@', 0x3C}, {'\'', 0x3D},  // autoskip
};

// The attribute a character stands for; nullptr when it is not one of the 24.
constexpr const Attribute* findAttribute(char character) {
  for (const Attribute& a : kAttributes)
    if (a.character == character) return &a;
  return nullptr;
}

// The attribute of a received 3270 attribute byte (its low six bits). The pen-detectable
// normal intensity, which has no character of its own, reads as normal.
constexpr const Attribute& attributeFromBits(std::uint8_t bits) {
  bits &= 0x3F;
  if ((bits & attribute_bit::kIntensityMask) == 0x04)
    bits = static_cast<std::uint8_t>(bits & ~attribute_bit::kIntensityMask);
  for (const Attribute& a : kAttributes)
    if (a.bits == bits) return a;
  return kAttributes[0];  // unreachable: the table covers every remaining combination
}

// The same attribute with the modified-data tag set or cleared. `character` must be one
// of the 24.
constexpr char withModified(char character, bool modified) {
  const Attribute* a = findAttribute(character);
  if (a == nullptr) return character;
  const auto bits = static_cast<std::uint8_t>(modified ? (a->bits | attribute_bit::kModified)
                                                       : (a->bits & ~attribute_bit::kModified));
  return attributeFromBits(bits).character;
}

}  // namespace bms
