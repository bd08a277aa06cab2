#include <gtest/gtest.h>

#include <string>

#include "layout/picture.h"

namespace {

using layout::FieldType;
using layout::Usage;

struct PictureCase {
  const char* picture;
  Usage usage;
  const char* type;  // field type code
  int length;
  int integerDigits;
  int decimalPlaces;
  char sign;
  const char* text;
  const char* usageText;
  int storage;  // bytes the item takes in the record
};

// Render analysed fields through the same path the writer uses.
layout::LayoutEntry entryOf(const layout::PictureAnalysis& a) {
  layout::LayoutEntry e;
  e.fieldType = a.fieldType;
  e.signFlag = a.signFlag;
  e.fieldLength = static_cast<int>(a.fieldLength);
  e.integerDigits = a.integerDigits;
  e.decimalPlaces = a.decimalPlaces;
  return e;
}

TEST(PictureAnalysis, TypesLengthsDigitsAndNormalisedText) {
  const PictureCase cases[] = {
      {"X(20)", Usage::Display, "CH", 20, 0, 0, ' ', "X(20)", "", 20},
      {"XXX", Usage::Display, "CH", 3, 0, 0, ' ', "X(3)", "", 3},
      {"999", Usage::Display, "ZN", 3, 3, 0, 'N', "9(3)", "", 3},
      {"S9(7)V99", Usage::Packed, "PD", 5, 7, 2, 'Y', "S9(7)V9(2)", "COMP-3", 5},
      {"S9(4)", Usage::Binary, "BI", 2, 4, 0, 'Y', "S9(4)", "COMP", 2},
      {"9(5)", Usage::Binary, "BI", 4, 5, 0, 'N', "9(5)", "COMP", 4},
      {"9(9)", Usage::Binary, "BI", 4, 9, 0, 'N', "9(9)", "COMP", 4},
      {"9(10)", Usage::Binary, "BI", 8, 10, 0, 'N', "9(10)", "COMP", 8},
      {"V9(3)", Usage::Display, "ZN", 3, 0, 3, 'N', "V9(3)", "", 3},
      {"SV9(3)", Usage::Display, "ZN", 3, 0, 3, 'Y', "SV9(3)", "", 3},
      {"999", Usage::Packed, "PD", 2, 3, 0, 'N', "9(3)", "COMP-3", 2},
      {"9(4)", Usage::Packed, "PD", 3, 4, 0, 'N', "9(4)", "COMP-3", 3},
      {"9(5)", Usage::Packed, "PD", 3, 5, 0, 'N', "9(5)", "COMP-3", 3},
      // A bare V has no digits: display takes no room, the binary minimum is two bytes.
      {"V", Usage::Binary, "BI", 2, 0, 0, 'N', "", "COMP", 2},
      {"V", Usage::Display, "ZN", 0, 0, 0, 'N', "", "", 0},
      // A run before a factor counts as well: 99(3) is four digits, XX(5) six characters.
      {"99(3)", Usage::Display, "ZN", 4, 4, 0, 'N', "9(4)", "", 4},
      {"XX(5)", Usage::Display, "CH", 6, 0, 0, ' ', "X(6)", "", 6},
      {"9(3)99", Usage::Display, "ZN", 5, 5, 0, 'N', "9(5)", "", 5},
      {"S9(3)V9(2)99", Usage::Packed, "PD", 4, 3, 4, 'Y', "S9(3)V9(4)", "COMP-3", 4},
      // Longer than ten characters: analysed whole.
      {"S9999999999V99", Usage::Display, "ZN", 12, 10, 2, 'Y', "S9(10)V9(2)", "", 12},
      {"X9XA", Usage::Display, "CH", 4, 0, 0, ' ', "X(4)", "", 4},
      // Not analysed: no field length, but the room they take is known.
      {"Z(4)9", Usage::Display, "  ", 0, 0, 0, ' ', "", "", 5},
      {"A(6)", Usage::Display, "  ", 0, 0, 0, ' ', "", "", 6},
      {"9(3).99", Usage::Display, "  ", 0, 0, 0, ' ', "", "", 6},
      {"-ZZ9.99CR", Usage::Display, "  ", 0, 0, 0, ' ', "", "", 9},
      {"S9(3)P", Usage::Display, "  ", 0, 0, 0, ' ', "", "", 3},
      {"Z(4)9", Usage::Packed, "PD", 0, 0, 0, ' ', "", "COMP-3", 1},
      {"x(5)", Usage::Display, "  ", 0, 0, 0, ' ', "", "", 5},
      {"S", Usage::Display, "  ", 0, 0, 0, ' ', "", "", 0},
      {"X(", Usage::Display, "  ", 0, 0, 0, ' ', "", "", 1},
      {"X(0)", Usage::Display, "  ", 0, 0, 0, ' ', "", "", 1},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.picture);
    const auto a = layout::analysePicture(c.picture, c.usage);
    const auto e = entryOf(a);
    EXPECT_EQ(layout::fieldTypeCode(a.fieldType), c.type);
    EXPECT_EQ(a.fieldLength, c.length);
    EXPECT_EQ(a.integerDigits, c.integerDigits);
    EXPECT_EQ(a.decimalPlaces, c.decimalPlaces);
    EXPECT_EQ(a.signFlag, c.sign);
    EXPECT_EQ(layout::normalisedPicture(e), c.text);
    EXPECT_EQ(layout::usageText(a.fieldType), c.usageText);
    EXPECT_EQ(a.storageLength, c.storage);
  }
}

TEST(PictureAnalysis, GroupsHaveNoPictureOrUsageText) {
  layout::LayoutEntry group;
  group.fieldType = FieldType::Group;
  EXPECT_EQ(layout::normalisedPicture(group), "");
  EXPECT_EQ(layout::usageText(FieldType::Group), "");
}

}  // namespace
