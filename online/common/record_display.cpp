/*
 * Stateless conversions between record bytes and screen characters. Outgoing bytes become one
 * displayable character or two hex digits; typed characters are checked as hex or packed into a
 * five-character number field. No call depends on another.
 */
#include "online/record_display.h"

#include <algorithm>

namespace online {

char displayableChar(char byte) {
  static constexpr std::string_view kSpecials = "!@#$%^&*()-_+=[{]};:\"'|\\,</>?.`~";
  static_assert(kSpecials.size() == 32);
  const auto b = static_cast<unsigned char>(byte);
  const bool digit = b >= '0' && b <= '9';
  const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == ' ';
  if (digit || letter || kSpecials.find(byte) != std::string_view::npos) return byte;
  return '.';
}

std::array<char, 2> byteToHexDigits(char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto b = static_cast<unsigned char>(byte);
  return {kDigits[b >> 4], kDigits[b & 0xF]};
}

void hexDigitCheck(char typed, char& invalid) {
  const bool valid = (typed >= '0' && typed <= '9') || (typed >= 'A' && typed <= 'F');
  // Set but not cleared here, so one flag can gather the verdict over several characters;
  // lower-case a to f is invalid.
  if (!valid) invalid = 'Y';
}

std::array<char, 5> commandFieldNumber(std::string_view field) {
  std::array<char, 5> number;
  number.fill('0');
  field = field.substr(0, number.size());
  const auto aboveBlank = [](char c) { return static_cast<unsigned char>(c) > 0x20; };
  const auto first = std::find_if(field.begin(), field.end(), aboveBlank);
  if (first == field.end()) return number;
  const auto last = std::find_if(field.rbegin(), field.rend(), aboveBlank).base();
  // Right-aligns over the zeros: " 12 " gives 00012, while an inner blank stays, so "1 2" gives
  // 001 2.
  std::copy_backward(first, last, number.end());
  return number;
}

}  // namespace online
