/*
 * Checks how the bytes of a record become the text of a field's value: numbers through
 * formatNumericValue, characters or hex through fieldValue, and a field's own figures through
 * fieldShape, which reads them from a stored field record. The tests build a shape and a byte
 * string in memory and compare the padded text after small helpers have cut or stripped it. A
 * number that cannot be read is expected as one dot for each byte inside the record, with the
 * invalid flag set.
 */
#include "layout/field_value.h"

#include <gtest/gtest.h>

#include <string>

namespace layout {
namespace {

// The start counts from 1. Zoned cases leave integers at 0, as their digits come from the length:
// five bytes with two decimals read as 123.45.
FieldShape shape(std::string type, bool isSigned, int length, int start, int decimals = 0,
                 int integers = 0) {
  return FieldShape{std::move(type), isSigned, length, start, decimals, integers};
}

std::string shown(const FieldValue& value, int width = kRowValueLength) {
  return value.text.substr(0, static_cast<std::size_t>(width));
}

std::string trimmedRight(std::string text) {
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct NumberCase {
  const char* what;
  FieldShape field;
  std::string bytes;
  std::string expected;  // the row's text, trailing blanks removed
};

TEST(FieldValue, NumbersReadAsTheirTypeAndSignSay) {
  // Digits beyond the shape's integer count are cut on the left: X'FFFF' unsigned is 65535, but
  // four digits show 5535. Zero takes a blank sign, even when it is stored with sign D. Values
  // holding a zero byte are built with an explicit length, because a plain literal would end at
  // that byte.
  const NumberCase cases[] = {
      {"signed packed", shape("PD", true, 4, 1, 2, 5), std::string("\x00\x12\x34\x5D", 4), "-00123.45"},
      {"unsigned packed with a minus sign", shape("PD", false, 4, 1, 2, 5),
       std::string("\x00\x12\x34\x5D", 4), "...."},
      {"unsigned packed with sign C", shape("PD", false, 2, 1, 0, 3), std::string("\x01\x2C", 2), ".."},
      {"signed packed zero", shape("PD", true, 2, 1, 0, 3), std::string("\x00\x0C", 2), " 000"},
      {"negative packed zero", shape("PD", true, 2, 1, 0, 3), std::string("\x00\x0D", 2), " 000"},
      {"packed with a bad digit", shape("PD", true, 2, 1, 0, 3), std::string("\x0A\x1C", 2), ".."},
      {"packed decimals only", shape("PD", true, 2, 1, 2, 0), std::string("\x02\x5C", 2), "+.25"},
      {"full ten-byte packed", shape("PD", true, 10, 1, 0, 18),
       std::string("\x91\x23\x45\x67\x89\x01\x23\x45\x67\x8C", 10), "+123456789012345678"},
      {"unsigned zoned", shape("ZN", false, 3, 1), "042", " 042"},
      {"signed zoned negative", shape("ZN", true, 3, 1), "04r", "-042"},
      {"unsigned zoned with a sign zone", shape("ZN", false, 3, 1), "04r", "..."},
      {"zoned with decimals", shape("ZN", true, 5, 1, 2), "12345", "+123.45"},
      {"zoned with a blank", shape("ZN", false, 3, 1), "0 2", "..."},
      {"signed binary minus one", shape("BI", true, 2, 1, 0, 4), "\xFF\xFF", "-0001"},
      {"unsigned binary", shape("BI", false, 2, 1, 0, 4), "\xFF\xFF", "+5535"},
      {"binary hundred", shape("BI", true, 2, 1, 0, 4), std::string("\x00\x64", 2), "+0100"},
      {"binary zero", shape("BI", true, 4, 1, 0, 4), std::string(4, '\0'), " 0000"},
      {"eight-byte minus one", shape("BI", true, 8, 1, 0, 3), std::string(8, '\xFF'), "-001"},
      {"eight-byte unsigned top bit", shape("BI", false, 8, 1, 0, 18), std::string(8, '\xFF'),
       "+446744073709551615"},
      {"packed longer than ten bytes", shape("PD", true, 11, 1, 0, 5), std::string(11, '\0'),
       "..........."},
      {"more than 18 digits", shape("BI", true, 8, 1, 2, 17), std::string(8, '\0'), "........"},
  };
  for (const auto& c : cases) {
    const auto value = formatNumericValue(c.field, c.bytes);
    EXPECT_EQ(trimmedRight(shown(value, kValueWorkLength)), c.expected) << c.what;
    // The flag must be set exactly when the expected text is dots and nothing else. "+.25" holds a
    // dot but begins with its sign, so it counts as valid.
    EXPECT_EQ(value.invalid, c.expected.find('.') == 0 && c.expected.find_first_not_of('.') ==
                                                             std::string::npos) << c.what;
  }
}

TEST(FieldValue, ANumberPastTheRecordEndShowsADotPerByteInside) {
  // Start 3 and length 4 in a record of four bytes leave bytes 3 and 4 inside, hence two dots.
  const auto value = formatNumericValue(shape("PD", true, 4, 3, 0, 7), std::string("AB\x12\x3C", 4));
  EXPECT_TRUE(value.invalid);
  EXPECT_EQ(trimmedRight(shown(value)), "..");
}

TEST(FieldValue, BytesShowInCharacterAndHexForm) {
  std::string record(40, 'A');
  record[0] = '\x01';
  // These sixteen bytes run from X'10' to X'1F'. With the X'01' before them, seventeen of the 40
  // bytes show as dots and 23 letters remain.
  for (int i = 0; i < 16; ++i) record[static_cast<std::size_t>(i + 1)] = static_cast<char>(0x10 + i);
  const auto field = shape("CH", false, 40, 1);
  const auto characters = fieldValue(field, record, ValueForm::Character);
  EXPECT_EQ(shown(characters), "................." + std::string(14, 'A'));
  EXPECT_EQ(shown(characters, kValueWorkLength), "................." + std::string(23, 'A') + std::string(24, ' '));
  const auto hex = fieldValue(field, record, ValueForm::Hex);
  EXPECT_EQ(shown(hex), "01101112131415161718191A1B1C1D1");
  EXPECT_EQ(hex.text.size(), static_cast<std::size_t>(kValueWorkLength));
  // The 64 columns hold 32 bytes in hex, so the 40-byte field is cut and the last pair is its 32nd
  // byte.
  EXPECT_EQ(hex.text.substr(62), "41");
}

TEST(FieldValue, TheRecordEndAndTheStartBoundTheBytesShown) {
  const std::string record = "ABCDEFGH";
  EXPECT_EQ(trimmedRight(shown(fieldValue(shape("CH", false, 10, 5), record, ValueForm::Character))), "EFGH");
  EXPECT_EQ(trimmedRight(shown(fieldValue(shape("CH", false, 10, 9), record, ValueForm::Hex))), "");
  EXPECT_EQ(trimmedRight(shown(fieldValue(shape("CH", false, 4, 0), record, ValueForm::Character))), "");
  EXPECT_EQ(trimmedRight(shown(fieldValue(shape("GP", false, 4, 1), record, ValueForm::Hex))), "");
  // The literal is split because the hex escape would otherwise take the digits 2 and 3 as part of
  // itself.
  EXPECT_EQ(trimmedRight(shown(fieldValue(shape("ZN", false, 3, 1), "\x01" "23", ValueForm::Hex))), "013233");
}

TEST(FieldValue, FiguresComeFromTheStoredFieldRecord) {
  std::string record(150, ' ');
  record.replace(59, 1, "Y");
  // The type stands at offset 65, followed by five digits each for length (67), start (72),
  // decimals (77) and integers (82). The later replace at 72 puts a letter into the start, which
  // must then come back without a value.
  record.replace(65, 22, "PD0000400012000020000" "5");
  const auto field = fieldShape(record);
  EXPECT_EQ(field.type, "PD");
  EXPECT_TRUE(field.isSigned);
  EXPECT_EQ(field.length, 4);
  EXPECT_EQ(field.start, 12);
  EXPECT_EQ(field.decimalPlaces, 2);
  EXPECT_EQ(field.integerDigits, 5);
  record.replace(72, 5, "00A12");
  EXPECT_FALSE(fieldShape(record).start.has_value());
}

}  // namespace
}  // namespace layout
