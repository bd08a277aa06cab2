// How record bytes are shown and how typed hex digits and numbers are read, the same in
// every program that shows or takes record data.
#pragma once

#include <array>
#include <string_view>

namespace online {

// DisplayableChar: a digit, a letter, a blank or one of 32 special characters is shown as
// itself; any other byte (controls, X'7F', bytes above X'7F', binary zeros) as '.'.
char displayableChar(char byte);

// ByteToHexDigits: the byte's high and low hex digits, capital letters.
std::array<char, 2> byteToHexDigits(char byte);

// HexDigitCheck: sets `invalid` to 'Y' when `typed` is not '0'-'9' or 'A'-'F' (small letters
// are invalid); leaves it alone otherwise, so a loop over a string keeps a 'Y'.
void hexDigitCheck(char typed, char& invalid);

// A program that writes what was typed into a record refuses an ENTER that brought a typed
// control (formats::isTypedControl) with this text, the cursor on the first.
inline constexpr std::string_view kInvalidCharacterText = "INVALID CHARACTER AT CURSOR POSITION";

// CommandFieldNumber: the characters from the first to the last one above the blank among
// the first five of `field`, right-aligned into "00000". The caller tests the result for
// five digits (a blank inside the span makes it non-numeric). An all-blank field gives
// "00000".
std::array<char, 5> commandFieldNumber(std::string_view field);

}  // namespace online
