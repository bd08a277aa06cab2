/*
 * Checks the conversion between Latin-1 and EBCDIC code page 037, first for being reversible over
 * all byte values, then against known pairs in both directions.
 */
#include "tn3270/ebcdic.h"

#include <gtest/gtest.h>

namespace tn3270 {
namespace {

TEST(Ebcdic, EveryByteRoundTrips) {
  // Coming back unchanged for all 256 values means no two characters share an EBCDIC code.
  for (int c = 0; c < 256; ++c) {
    const char latin1 = static_cast<char>(c);
    EXPECT_EQ(toLatin1(toEbcdic(latin1)), latin1) << c;
  }
}

TEST(Ebcdic, CodePage037Characters) {
  struct Case {
    unsigned char latin1;
    std::uint8_t ebcdic;
  };
  // Letters, digits and the characters where code page 037 differs from its neighbours.
  const Case cases[] = {{' ', 0x40}, {'A', 0xC1}, {'Z', 0xE9}, {'a', 0x81}, {'z', 0xA9},
                        {'0', 0xF0}, {'9', 0xF9}, {'$', 0x5B}, {'@', 0x7C}, {'#', 0x7B},
                        {'|', 0x4F}, {'!', 0x5A}, {'[', 0xBA}, {']', 0xBB}, {'^', 0xB0},
                        {'\'', 0x7D}, {0xAC, 0x5F}, {0xA2, 0x4A}, {0xE9, 0x51}, {0x00, 0x00}};
  for (const Case& c : cases) {
    // The int cast makes a failure print the character's number.
    EXPECT_EQ(toEbcdic(static_cast<char>(c.latin1)), c.ebcdic) << int(c.latin1);
    EXPECT_EQ(static_cast<unsigned char>(toLatin1(c.ebcdic)), c.latin1) << int(c.ebcdic);
  }
}

}  // namespace
}  // namespace tn3270
