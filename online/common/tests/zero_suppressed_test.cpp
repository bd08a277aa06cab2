/*
 * Checks both forms of zero suppression: numbers brought to a fixed width, and digit strings whose
 * length stays as it is.
 */
#include <gtest/gtest.h>

#include "online/zero_suppressed.h"

namespace {

TEST(ZeroSuppressed, FiguresKeepTheirLastDigitsWithLeadingZerosBlank) {
  struct Case { long long value; int width; const char* shown; };
  // Zero and negative values come out all blank. 100005 in five positions is first cut to 00005,
  // and only then are its four leading zeros blanked.
  const Case cases[] = {
      {250, 5, "  250"}, {0, 5, "     "}, {-3, 4, "    "}, {123456, 5, "23456"},
      // Cut to its last digits, a figure blanks the zeros it then starts with.
      {100005, 5, "    5"}, {10, 2, "10"},
  };
  for (const Case& c : cases) EXPECT_EQ(online::zeroSuppressed(c.value, c.width), c.shown) << c.value;
}

TEST(ZeroSuppressed, DigitsBlankEveryLeadingZeroOrAllButTheLast) {
  EXPECT_EQ(online::zeroSuppressed("00250"), "  250");
  EXPECT_EQ(online::zeroSuppressed("00000"), "     ");
  // Suppression stops at the first character that is not a zero, here the blank, which stays.
  EXPECT_EQ(online::zeroSuppressed("0 1"), "  1");
  EXPECT_EQ(online::zeroSuppressedShowingLast("00000"), "    0");
  EXPECT_EQ(online::zeroSuppressedShowingLast("00250"), "  250");
  EXPECT_EQ(online::zeroSuppressedShowingLast(""), "");
}

}  // namespace
