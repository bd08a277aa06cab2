/*
 * Checks the codecs against exact bytes, shown in hex, and mostly decodes them again, so that an
 * encoder and decoder sharing the same mistake would still be caught. Refusals are tested next to
 * the valid values. The layout cases then use the same codecs through a field table and check the
 * table test itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bytes/codec.h"
#include "bytes/layout.h"

namespace {

// The casts keep bytes from X'80' up from being shifted as negative numbers.
std::string hex(std::span<const char> b) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (char c : b) {
    s += d[(static_cast<unsigned char>(c) >> 4) & 0xF];
    s += d[static_cast<unsigned char>(c) & 0xF];
  }
  return s;
}

// Each width leaves one half-byte for the sign: 99999 exactly fills three bytes, while 0 and -7
// show the zero fill on the left.
TEST(Packed, EncodesDigitsAndSign) {
  struct Case { std::int64_t value; int width; std::uint8_t sign; const char* hex; };
  const Case cases[] = {
      {0, 2, 0xF, "000F"},      {741, 2, 0xF, "741F"},     {12345, 3, 0xC, "12345C"},
      {-7, 2, 0xC, "007D"},     {99999, 3, 0xF, "99999F"}, {123456789, 5, 0xF, "123456789F"},
  };
  for (const Case& c : cases) {
    std::string out(static_cast<std::size_t>(c.width), '\0');
    ASSERT_TRUE(bytes::packed::encode(out, c.value, c.sign)) << c.value;
    EXPECT_EQ(hex(out), c.hex);
    EXPECT_EQ(bytes::packed::decode(out), c.value);
  }
}

TEST(Packed, RefusesOverflowAndBadNibbles) {
  // Two bytes hold three digits, so 1000 is one too many; the x filling proves that nothing was
  // written.
  std::string out(2, 'x');
  EXPECT_FALSE(bytes::packed::encode(out, 1000));
  EXPECT_EQ(out, "xx");
  // The A in X'1A' stands where a digit must be, as only the last half-byte may be a sign.
  EXPECT_EQ(bytes::packed::decode(std::string("\x1A\x2F", 2)), std::nullopt);
  EXPECT_EQ(bytes::packed::decode(std::string("\x12\x34", 2)), std::nullopt);  // no sign
  // Blanks are X'20', so their half-bytes pass as digits until the last one, a 0 where the sign
  // belongs.
  EXPECT_EQ(bytes::packed::decode(std::string("    ")), std::nullopt);
}

TEST(Digits, RoundTripAndRefusals) {
  std::string out(5, ' ');
  ASSERT_TRUE(bytes::digits::encode(out, 42));
  EXPECT_EQ(out, "00042");
  EXPECT_EQ(bytes::digits::decode(out), 42);
  EXPECT_FALSE(bytes::digits::encode(out, 100000));
  EXPECT_FALSE(bytes::digits::encode(out, -1));
  // A blank between digits is refused, not read as zero.
  EXPECT_EQ(bytes::digits::decode(std::string("0 042")), std::nullopt);
}

TEST(Zoned, NegativeLastByte) {
  std::string out(3, ' ');
  ASSERT_TRUE(bytes::zoned::encode(out, -123));
  // The last digit 3 is X'33', and adding X'40' for the minus gives X'73'.
  EXPECT_EQ(hex(out), "313273");
  EXPECT_EQ(bytes::zoned::decode(out), -123);
  // Reusing the buffer shows that a positive value leaves no trace of the earlier sign.
  ASSERT_TRUE(bytes::zoned::encode(out, 45));
  EXPECT_EQ(out, "045");
}

TEST(BigEndian, SignedAndUnsigned) {
  std::array<char, 2> two{};
  ASSERT_TRUE(bytes::bigEndian::encode(two, -2));
  EXPECT_EQ(hex(two), "FFFE");
  EXPECT_EQ(bytes::bigEndian::decodeSigned(two), -2);
  EXPECT_EQ(bytes::bigEndian::decodeUnsigned(two), 0xFFFEu);
  // The largest value two bytes accept is 65535.
  EXPECT_FALSE(bytes::bigEndian::encode(two, 70000));
  std::array<char, 4> four{};
  ASSERT_TRUE(bytes::bigEndian::encode(four, 1500));
  // 1500 is 5 * 256 + 220, hence X'05' and X'DC' after two zero bytes.
  EXPECT_EQ(hex(four), "000005DC");
}

TEST(Native16, LowByteFirst) {
  std::array<char, 2> b{};
  bytes::native16::encode(b, 0x0102);
  EXPECT_EQ(hex(b), "0201");
  EXPECT_EQ(bytes::native16::decode(b), 0x0102);
}

TEST(Layout, FieldsReadAndWriteThroughTheTable) {
  constexpr bytes::Field kName{"name", 0, 8, bytes::Rep::Text};
  constexpr bytes::Field kCount{"count", 8, 3, bytes::Rep::Packed};
  constexpr bytes::Field kLimit{"limit", 11, 5, bytes::Rep::Digits};
  // The three fields fill the 16 bytes exactly. The null filling shows that setText pads with
  // blanks itself.
  std::string buffer(16, '\0');
  bytes::Area area(buffer);
  area.setText(kName, "CUST");
  ASSERT_TRUE(area.setNumber(kCount, 12));
  ASSERT_TRUE(area.setNumber(kLimit, 99));
  EXPECT_EQ(area.text(kName), "CUST    ");
  EXPECT_EQ(area.trimmed(kName), "CUST");
  EXPECT_EQ(area.number(kCount), 12);
  EXPECT_EQ(area.number(kLimit), 99);
  // Ends at 18, two bytes past the buffer.
  constexpr bytes::Field kOutside{"outside", 14, 4, bytes::Rep::Text};
  EXPECT_THROW((void)area.text(kOutside), std::out_of_range);
}

TEST(Layout, CheckFindsOverlapsAndOverruns) {
  const bytes::Field fields[] = {{"a", 0, 4, bytes::Rep::Text}, {"b", 3, 2, bytes::Rep::Text}};
  EXPECT_EQ(bytes::checkLayout(fields, 10), "a overlaps b");
  EXPECT_EQ(bytes::checkLayout(fields, 10, {"b"}), "");
  // b ends at 5 in an area of 4; being allowed to overlap does not exempt it from the bounds.
  EXPECT_EQ(bytes::checkLayout(fields, 4, {"b"}), "b lies outside the area");
}

}  // namespace
