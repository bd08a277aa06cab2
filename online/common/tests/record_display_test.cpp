/*
 * Checks four character helpers: two against an independently worked-out answer for each of the
 * 256 byte values, two against small tables of cases. Each failure prints the byte or typed text
 * that caused it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "online/record_display.h"

namespace {

TEST(DisplayableChar, EveryByte) {
  // Digits, letters, the blank and the 32 specials are exactly the printable ASCII bytes.
  for (int b = 0; b < 256; ++b) {
    // Where char is signed, values from 128 up turn negative here, so the range test below uses
    // the int b instead.
    const char byte = static_cast<char>(b);
    const bool printable = b >= 0x20 && b <= 0x7E;
    EXPECT_EQ(online::displayableChar(byte), printable ? byte : '.') << "byte " << b;
  }
}

TEST(ByteToHexDigits, EveryByte) {
  for (int b = 0; b < 256; ++b) {
    const auto digits = online::byteToHexDigits(static_cast<char>(b));
    // Room for two digits and the null that snprintf appends.
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02X", b);
    EXPECT_EQ(std::string(digits.begin(), digits.end()), expected) << "byte " << b;
  }
}

TEST(HexDigitCheck, OnlyCapitalDigits) {
  struct Case { char typed; bool valid; };
  const Case cases[] = {{'0', true}, {'9', true}, {'A', true}, {'F', true}, {'a', false},
                        {'f', false}, {'G', false}, {' ', false}, {'\0', false}};
  for (const Case& c : cases) {
    // A valid digit leaves the flag as it was, so each case starts again from 'N'.
    char flag = 'N';
    online::hexDigitCheck(c.typed, flag);
    EXPECT_EQ(flag, c.valid ? 'N' : 'Y') << c.typed;
  }
  char flag = 'Y';
  online::hexDigitCheck('A', flag);
  EXPECT_EQ(flag, 'Y');  // once invalid, the string stays invalid
}

TEST(CommandFieldNumber, RightAlignsTheTypedSpan) {
  struct Case { std::string field; std::string number; };
  // The span runs from the first to the last typed position, with zeros filled in on the left.
  // Nulls at the front count as untyped, just as blanks do.
  const Case cases[] = {
      {"12   ", "00012"}, {"  7  ", "00007"}, {"12345", "12345"},
      {"1 2  ", "001 2"},  // a blank inside the span: not numeric, the caller refuses it
      {"    9", "00009"}, {"MAX  ", "00MAX"}, {"123456789", "12345"},  // only five positions
      {std::string("\0\0""42", 4), "00042"}, {"     ", "00000"},
  };
  for (const Case& c : cases) {
    const auto n = online::commandFieldNumber(c.field);
    EXPECT_EQ(std::string(n.begin(), n.end()), c.number) << '"' << c.field << '"';
  }
}

}  // namespace
