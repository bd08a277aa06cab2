/*
 * Pins down how a COBOL picture and its usage become a field type, lengths, digit counts, a sign
 * flag and a rewritten picture. The first test runs a table of pictures through the analysis,
 * copies each result into a layout entry and asks that entry for its normalised text. The second
 * covers numeric items that fall back to plain characters, with the reason given as text, and then
 * the combinations that are refused with a message. The last checks that a group yields neither a
 * picture nor a usage.
 */
#include <gtest/gtest.h>

#include <string>

#include "layout/picture.h"

namespace {

using layout::FieldType;
using layout::Usage;

// One row holds the two inputs, picture and usage, and everything expected back. In these rows
// length and storage agree, since a row's field length is already in bytes, not digits.
struct PictureCase {
  const char* picture;
  Usage usage;
  const char* type;  // field type code
  int length;
  int integerDigits;
  int decimalPlaces;
  // Y or N for the numeric types, blank for CH, which carries no sign even when the source picture
  // had an S, as in S9(3)P.
  char sign;
  const char* text;
  const char* usageText;
  int storage;  // bytes the item takes in the record
};

// Render analysed fields through the same path the writer uses.
layout::LayoutEntry entryOf(const layout::PictureAnalysis& a) {
  // Only type, sign, length and digit counts are carried over. The source picture is not, so the
  // normalised text has to be rebuilt from these figures.
  layout::LayoutEntry e;
  e.fieldType = a.fieldType;
  e.signFlag = a.signFlag;
  e.fieldLength = static_cast<int>(a.fieldLength);
  e.integerDigits = a.integerDigits;
  e.decimalPlaces = a.decimalPlaces;
  return e;
}

TEST(PictureAnalysis, TypesLengthsDigitsAndNormalisedText) {
  // Packed fields hold two digits a byte plus a half byte for the sign: S9(7)V99 is nine digits
  // and a sign, ten halves, so 5 bytes, and 9(4) rounds up to 3. Binary goes by digit count: 2
  // bytes for S9(4), 4 from five to nine digits, 8 at ten. The scaled 9(3)PP keeps the 2 bytes of
  // its three binary digits but becomes CH, hence X(2).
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
      // Edited and alphabetic: the characters they hold.
      {"Z(4)9", Usage::Display, "CH", 5, 0, 0, ' ', "X(5)", "", 5},
      {"A(6)", Usage::Display, "CH", 6, 0, 0, ' ', "X(6)", "", 6},
      {"9(3).99", Usage::Display, "CH", 6, 0, 0, ' ', "X(6)", "", 6},
      {"-ZZ9.99CR", Usage::Display, "CH", 9, 0, 0, ' ', "X(9)", "", 9},
      {"$$,$$9.99-", Usage::Display, "CH", 10, 0, 0, ' ', "X(10)", "", 10},
      {"XXBXX/X0", Usage::Display, "CH", 8, 0, 0, ' ', "X(8)", "", 8},
      // Scaling positions take no room: the digits as characters.
      {"S9(3)P", Usage::Display, "CH", 3, 0, 0, ' ', "X(3)", "", 3},
      {"9(3)PP", Usage::Binary, "CH", 2, 0, 0, ' ', "X(2)", "", 2},
      {"x(5)", Usage::Display, "CH", 5, 0, 0, ' ', "X(5)", "", 5},
      {"s9(3)v99", Usage::Packed, "PD", 3, 3, 2, 'Y', "S9(3)V9(2)", "COMP-3", 3},
  };
  for (const PictureCase& c : cases) {
    // Names the row when a check fails. 999, 9(5) and V occur twice with different usages, so
    // there the expected values tell the rows apart.
    SCOPED_TRACE(c.picture);
    const auto a = layout::analysePicture(c.picture, c.usage);
    const auto e = entryOf(a);
    EXPECT_EQ(layout::fieldTypeCode(a.fieldType), c.type);
    EXPECT_EQ(a.fieldLength, c.length);
    EXPECT_EQ(a.integerDigits, c.integerDigits);
    EXPECT_EQ(a.decimalPlaces, c.decimalPlaces);
    EXPECT_EQ(a.signFlag, c.sign);
    // For 99(3) the entry holds four integer digits, so the text is 9(4). A bare V leaves no
    // digits on either side and gives empty text.
    EXPECT_EQ(layout::normalisedPicture(e), c.text);
    EXPECT_EQ(layout::usageText(a.fieldType), c.usageText);
    EXPECT_EQ(a.storageLength, c.storage);
  }
}

TEST(PictureAnalysis, ItemsStoredAsCharactersAndPicturesRefused) {
  using layout::SignPosition;
  // Five digits plus one byte for the separate sign make 6.
  const auto separate = layout::analysePicture("S9(5)", Usage::Display, SignPosition::Separate);
  EXPECT_EQ(layout::fieldTypeCode(separate.fieldType), "CH");
  EXPECT_EQ(separate.storageLength, 6);
  EXPECT_EQ(separate.storedAsCharacters, "a number with a separate sign");
  // Here the sign shares the first digit's byte, so the length stays at 5, but the item is still
  // kept as characters.
  const auto leading = layout::analysePicture("S9(5)", Usage::Display, SignPosition::FirstDigit);
  EXPECT_EQ(layout::fieldTypeCode(leading.fieldType), "CH");
  EXPECT_EQ(leading.storageLength, 5);
  EXPECT_EQ(leading.storedAsCharacters, "a number with its sign in the first digit");
  // The records' binary is most significant byte first; the machine's is not.
  const auto native = layout::analysePicture("S9(5)", Usage::NativeBinary);
  EXPECT_EQ(layout::fieldTypeCode(native.fieldType), "CH");
  EXPECT_EQ(native.storageLength, 4);
  EXPECT_EQ(native.storedAsCharacters, "binary in the machine's byte order");
  // Native binary may shrink to a single byte for two digits, unlike Usage::Binary, whose minimum
  // is two.
  EXPECT_EQ(layout::analysePicture("99", Usage::NativeBinary).storageLength, 1);
  EXPECT_EQ(layout::analysePicture("999", Usage::NativeBinary).storageLength, 2);
  // Floating-point items have no picture, so their size follows from the usage alone: 4 or 8
  // bytes.
  const auto shortFloat = layout::analyseUsageOnly(Usage::Float4);
  EXPECT_EQ(shortFloat.storageLength, 4);
  EXPECT_EQ(shortFloat.storedAsCharacters, "floating point");
  EXPECT_EQ(layout::analyseUsageOnly(Usage::Float8).storageLength, 8);

  struct Refused {
    const char* picture;
    Usage usage;
    // LastDigit acts as the ordinary case: X(3) is accepted with it, while Separate on the
    // unsigned 9(4) is refused.
    SignPosition sign;
    // Null marks a picture that must be accepted.
    const char* failure;
  };
  // Unreadable pictures are quoted in their message. A lone S is refused although a lone V is
  // read, and a repeat count of zero is refused too.
  const Refused cases[] = {
      {"S", Usage::Display, SignPosition::LastDigit, "picture S is not read"},
      {"X(", Usage::Display, SignPosition::LastDigit, "picture X( is not read"},
      {"X(0)", Usage::Display, SignPosition::LastDigit, "picture X(0) is not read"},
      {"X)", Usage::Display, SignPosition::LastDigit, "picture X) is not read"},
      {"N(3)", Usage::Display, SignPosition::LastDigit, "picture N(3) is not read"},
      {"Z(4)9", Usage::Packed, SignPosition::LastDigit,
       "a binary or packed item needs a numeric picture"},
      {"9(4)", Usage::Float4, SignPosition::LastDigit, "a floating-point item has no picture"},
      {"9(4)", Usage::Display, SignPosition::Separate,
       "a SIGN clause needs a signed picture of usage DISPLAY"},
      {"S9(4)", Usage::Packed, SignPosition::FirstDigit,
       "a SIGN clause needs a signed picture of usage DISPLAY"},
      {"X(3)", Usage::Display, SignPosition::LastDigit, nullptr},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.picture);
    const auto failure = layout::analysePicture(c.picture, c.usage, c.sign).failure;
    // The branch keeps a null pointer out of the text comparison.
    if (c.failure) {
      EXPECT_EQ(failure, c.failure);
    } else {
      EXPECT_FALSE(failure);
    }
  }
  // The reverse of the floating-point rule: binary cannot be sized without digits, so the missing
  // picture is a failure.
  EXPECT_EQ(layout::analyseUsageOnly(Usage::Binary).failure, "an elementary item needs a picture");
}

TEST(PictureAnalysis, GroupsHaveNoPictureOrUsageText) {
  // Only the type is set, so the empty results hang on Group and not on any length or digit count.
  layout::LayoutEntry group;
  group.fieldType = FieldType::Group;
  EXPECT_EQ(layout::normalisedPicture(group), "");
  EXPECT_EQ(layout::usageText(FieldType::Group), "");
}

}  // namespace
