/*
 * Checks encodeNumber from three sides: the exact bytes of numbers that fit, nullopt for those
 * that do not, and a round trip through formatNumericValue. The first two run tables of
 * EncodeCase, whose text names the failing row. Shapes are filled by position: type, sign, length,
 * start, decimal places, integer digits.
 */
#include "layout/field_encoding.h"

#include <gtest/gtest.h>

#include "layout/field_value.h"

namespace layout {
namespace {

struct EncodeCase {
  const char* what;
  FieldShape field;
  std::uint64_t magnitude;
  bool negative;
  std::string expected;
};

TEST(FieldEncoding, NumbersBecomeTheFieldsBytes) {
  // Expected bytes that contain a zero byte are given with their length, because a plain literal
  // would end at the first zero.
  const EncodeCase cases[] = {
      {"signed packed", {"PD", true, 4, 1, 2, 5}, 12345, true, std::string("\x00\x12\x34\x5D", 4)},
      {"signed packed positive", {"PD", true, 2, 1, 0, 3}, 345, false, std::string("\x34\x5C", 2)},
      {"unsigned packed", {"PD", false, 3, 1, 0, 5}, 12345, true, std::string("\x12\x34\x5F", 3)},
      {"negative zero packs as zero", {"PD", true, 2, 1, 0, 3}, 0, true, std::string("\x00\x0C", 2)},
      {"zoned negative", {"ZN", true, 3, 1}, 42, true, "04r"},
      {"zoned unsigned ignores the sign", {"ZN", false, 3, 1}, 42, true, "042"},
      {"binary signed", {"BI", true, 2, 1, 0, 4}, 1, true, "\xFF\xFF"},
      {"binary unsigned", {"BI", false, 4, 1, 0, 9}, 65536, false, std::string("\x00\x01\x00\x00", 4)},
      {"binary eight bytes", {"BI", true, 8, 1, 0, 18}, 2, true, std::string(7, '\xFF') + "\xFE"},
      {"the most a signed binary field holds", {"BI", true, 2, 1, 0, 5}, 32768, true, std::string("\x80\x00", 2)},
      {"the most an unsigned binary field holds", {"BI", false, 2, 1, 0, 5}, 65535, false, "\xFF\xFF"},
  };
  for (const auto& c : cases) {
    const auto bytesOut = encodeNumber(c.field, c.magnitude, c.negative);
    // ASSERT leaves the test here, so an empty optional is never dereferenced below.
    ASSERT_TRUE(bytesOut.has_value()) << c.what;
    EXPECT_EQ(*bytesOut, c.expected) << c.what;
  }
  // The number 1 would fit both fields, so the refusals come from the type and from the 9-byte
  // width alone.
  EXPECT_FALSE(encodeNumber({"CH", false, 3, 1}, 1, false).has_value());
  EXPECT_FALSE(encodeNumber({"BI", false, 9, 1}, 1, false).has_value());
}

// A number the field's bytes cannot hold exactly has no bytes: none of its digits or bits
// are dropped.
TEST(FieldEncoding, ANumberTheFieldCannotHoldHasNoBytes) {
  // The signed binary rows lie one past the limits accepted above: 32768 against 32767, and 32769
  // against 32768 when negative. The expected text stays empty and is not read.
  const EncodeCase cases[] = {
      {"packed: more digits than its half-bytes", {"PD", true, 2, 1, 0, 3}, 12345, false, ""},
      {"zoned: more digits than its bytes", {"ZN", false, 3, 1}, 12345, false, ""},
      {"signed binary past its range", {"BI", true, 2, 1, 0, 5}, 32768, false, ""},
      {"signed binary below its range", {"BI", true, 2, 1, 0, 5}, 32769, true, ""},
      {"unsigned binary past its range", {"BI", false, 2, 1, 0, 5}, 65536, false, ""},
  };
  for (const auto& c : cases) EXPECT_FALSE(encodeNumber(c.field, c.magnitude, c.negative).has_value()) << c.what;
}

TEST(FieldEncoding, WrittenNumbersReadBackAsTyped) {
  // Nine digits fill the packed field (2 * 5 - 1) and the zoned one exactly. Each field starts at
  // position 1, so its encoded bytes can serve as the whole record.
  const FieldShape fields[] = {{"PD", true, 5, 1, 2, 7}, {"ZN", true, 9, 1, 2, 7},
                               {"BI", true, 4, 1, 2, 7}};
  for (const auto& field : fields) {
    const auto bytesOut = encodeNumber(field, 123456789, true);
    ASSERT_TRUE(bytesOut.has_value());
    // Only the first 11 characters are compared, the length of the sign, seven digits, point and
    // two decimals; the value text is longer.
    EXPECT_EQ(formatNumericValue(field, *bytesOut).text.substr(0, 11), "-1234567.89") << field.type;
  }
}

}  // namespace
}  // namespace layout
