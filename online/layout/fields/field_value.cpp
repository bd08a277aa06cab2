/*
 * Builds the 64-character text shown for a field of a record. fieldValue picks the form; both
 * forms first ask visitedBytes which bytes may be read. Numbers then take two steps: a reader per
 * type turns the bytes into a magnitude and sign, and numberText cuts that magnitude into integer
 * and decimal digits. A failure in either step travels up as nullopt and becomes dots in
 * formatNumericValue.
 */
#include "layout/field_value.h"

#include <array>
#include <cstdint>
#include <optional>

#include "number_digits.h"
#include "online/record_display.h"

namespace layout {

namespace {

constexpr int kZonedWidth = 18;
// Holds the digits and the point, at most 19 characters; the sign is put in front of these 20.
constexpr int kNumberTextWidth = 20;

// The magnitude is a whole number without regard to decimals: 123.45 is held as 12345.
struct Number {
  std::uint64_t magnitude = 0;
  bool negative = false;
};

std::span<const char> shownBytes(std::span<const char> record, const VisitedBytes& visited) {
  // Also covers a field without a valid start, where first is 0 and first - 1 would become a huge
  // offset.
  if (visited.count == 0) return {};
  return record.subspan(static_cast<std::size_t>(visited.first - 1),
                        static_cast<std::size_t>(visited.count));
}

int nibble(unsigned char byte, int half) { return half == 0 ? byte >> 4 : byte & 0x0F; }

// The bytes right-aligned in ten bytes led by zeros and an unsigned sign, as a packed
// number of 18 digits (the pad half-byte in front is a digit position too, but no digit
// of the value).
std::optional<Number> packedNumber(std::span<const char> bytesShown, bool isSigned) {
  if (bytesShown.size() > kPackedWidth) return std::nullopt;
  std::array<unsigned char, kPackedWidth> area{};
  // Keeps its value only when there are no bytes to copy over it.
  area.back() = 0x0F;
  std::copy(bytesShown.begin(), bytesShown.end(), area.end() - static_cast<long>(bytesShown.size()));
  const int sign = nibble(area.back(), 1);
  // A signed field may also carry F, read as positive; an unsigned one accepts F alone.
  if (isSigned ? (sign != 0xC && sign != 0xD && sign != 0xF) : sign != 0xF) return std::nullopt;
  Number number;
  for (int half = 0; half < kPackedWidth * 2 - 1; ++half) {
    const int digit = nibble(area[static_cast<std::size_t>(half / 2)], half % 2);
    if (digit > 9) return std::nullopt;
    // The first half-byte must be a digit but is not counted, which keeps the number within 18
    // digits.
    if (half > 0) number.magnitude = number.magnitude * 10 + static_cast<unsigned>(digit);
  }
  number.negative = sign == 0xD && number.magnitude != 0;
  return number;
}

std::optional<Number> binaryNumber(std::span<const char> bytesShown, bool isSigned) {
  if (bytesShown.size() > kBinaryWidth) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : bytesShown) value = (value << 8) | static_cast<unsigned char>(c);
  const auto bits = static_cast<unsigned>(bytesShown.size() * 8);
  Number number;
  const bool highBit = !bytesShown.empty() && (static_cast<unsigned char>(bytesShown[0]) & 0x80);
  if (isSigned && highBit) {
    // Two's complement of the field's own width.
    const std::uint64_t modulus = bits == 64 ? 0 : (std::uint64_t{1} << bits);
    number.magnitude = modulus - value;
    number.negative = true;
  } else {
    number.magnitude = value;
  }
  return number;
}

std::optional<Number> zonedNumber(std::span<const char> bytesShown, bool isSigned) {
  if (bytesShown.size() > kZonedWidth) return std::nullopt;
  std::array<char, kZonedWidth> area;
  area.fill('0');
  std::copy(bytesShown.begin(), bytesShown.end(), area.end() - static_cast<long>(bytesShown.size()));
  Number number;
  for (std::size_t i = 0; i < area.size(); ++i) {
    auto c = static_cast<unsigned char>(area[i]);
    // Only the last byte of a signed field may carry the mark: "04r" reads as -42, while the same
    // bytes in an unsigned field are invalid.
    if (i + 1 == area.size() && isSigned && c >= '0' + kNegativeZone && c <= '9' + kNegativeZone) {
      c = static_cast<unsigned char>(c - kNegativeZone);
      number.negative = true;
    }
    if (c < '0' || c > '9') return std::nullopt;
    number.magnitude = number.magnitude * 10 + (c - '0');
  }
  number.negative = number.negative && number.magnitude != 0;
  return number;
}

// Digits first..first+count-1 (from 1) of the number written as 18 digits; nullopt when
// they reach outside those 18.
std::optional<std::string> digitsOf(std::uint64_t magnitude, int first, int count) {
  // Corrupt digit counts in the layout end here as nullopt, before substr could throw.
  if (first < 1 || count < 0 || first + count - 1 > kNumberDigits) return std::nullopt;
  return numberDigits(magnitude).substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count));
}

std::optional<std::string> numberText(const FieldShape& field, const Number& number) {
  const int decimals = field.decimalPlaces;
  const bool zoned = field.type == "ZN";
  // A zoned field has one digit per byte, so its length decides; packed and binary fields go by
  // the picture. With five integer digits and two decimals, first is 19 - 7 = 12, and 12345
  // becomes "00123" and "45". Digits above the picture are left out: 12345 in a binary field of
  // four digits shows 2345.
  const int integers = zoned ? field.length - decimals : field.integerDigits;
  const int first = zoned ? kNumberDigits + 1 - field.length
                          : kNumberDigits + 1 - (field.integerDigits + decimals);
  auto text = digitsOf(number.magnitude, first, integers);
  if (!text) return std::nullopt;
  if (decimals > 0) {
    auto fraction = digitsOf(number.magnitude, first + integers, decimals);
    if (!fraction) return std::nullopt;
    *text += '.' + *fraction;
  }
  char sign = ' ';
  // Zero has a blank sign. A binary field shows '+' even when unsigned, unlike packed and zoned
  // ones.
  if (number.magnitude != 0 && (field.isSigned || field.type == "BI"))
    sign = number.negative ? '-' : '+';
  text->resize(kNumberTextWidth, ' ');
  return sign + *text;
}

std::string blankWork() { return std::string(kValueWorkLength, ' '); }

}  // namespace

FieldValue showFieldBytes(const FieldShape& field, std::span<const char> record, ValueForm form) {
  FieldValue value{blankWork(), false};
  const auto visited = visitedBytes(field, static_cast<int>(record.size()));
  std::size_t j = 0;
  for (char byte : shownBytes(record, visited)) {
    if (form == ValueForm::Character) {
      value.text[j++] = online::displayableChar(byte);
    } else {
      // Two digits per byte fill the 64 characters after 32 bytes. In character form the 64-byte
      // limit of visitedBytes is enough.
      if (j + 2 > value.text.size()) break;
      const auto hex = online::byteToHexDigits(byte);
      value.text[j] = hex[0];
      value.text[j + 1] = hex[1];
      j += 2;
    }
  }
  return value;
}

FieldValue formatNumericValue(const FieldShape& field, std::span<const char> record) {
  FieldValue value{blankWork(), false};
  const auto visited = visitedBytes(field, static_cast<int>(record.size()));
  const auto bytesShown = shownBytes(record, visited);
  if (visited.wholeField && bytesShown.empty()) return value;  // a field of no bytes
  std::optional<Number> number;
  // A field cut off by the record's end or the byte limit is not converted, since part of a number
  // would read as a wrong one.
  if (visited.wholeField) {
    if (field.type == "PD") number = packedNumber(bytesShown, field.isSigned);
    else if (field.type == "BI") number = binaryNumber(bytesShown, field.isSigned);
    else number = zonedNumber(bytesShown, field.isSigned);
  }
  std::optional<std::string> text;
  if (number) text = numberText(field, *number);
  if (!text) {
    value.invalid = true;
    // Replaces as many blanks as it writes dots, so the text keeps its 64 characters.
    value.text.replace(0, bytesShown.size(), bytesShown.size(), '.');
    return value;
  }
  value.text.replace(0, text->size(), *text);
  return value;
}

FieldValue fieldValue(const FieldShape& field, std::span<const char> record, ValueForm form) {
  if (field.isGroup()) return FieldValue{blankWork(), false};
  // Hex form skips the conversion, so the bytes of an invalid number can still be seen.
  if (field.isNumeric() && form == ValueForm::Character) return formatNumericValue(field, record);
  return showFieldBytes(field, record, form);
}

}  // namespace layout
