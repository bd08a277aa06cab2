/*
 * Holds the external call's parameter block to its fixed 64 bytes: where each field sits, that no
 * byte is left over, and how 16-bit numbers are stored in it.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/eci_block.h"

namespace {

using B = formats::EciParameterBlock;

TEST(EciParameterBlock, FieldsKeepTheSixtyFourByteLayout) {
  // commareaAddress is named as the one permitted overlap, since it spans the offset and selector
  // words.
  EXPECT_EQ(bytes::checkLayout(B::kFields, B::kLength, {"commareaAddress"}), "");
  struct Case { bytes::Field field; int offset; int width; };
  const Case cases[] = {
      {B::kCallType, 0, 2},         {B::kProgramName, 2, 8},      {B::kUserId, 10, 8},
      {B::kPassword, 18, 8},        {B::kTransactionId, 26, 4},   {B::kAbendCode, 30, 4},
      {B::kCommareaAddress, 34, 4}, {B::kCommareaOffset, 34, 2},  {B::kCommareaSelector, 36, 2},
      {B::kCommareaLength, 38, 2},  {B::kTimeout, 40, 2},         {B::kSystemReturnCode, 42, 2},
      {B::kExtendMode, 44, 2},      {B::kInterfaceData, 46, 18},
  };
  int covered = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.field.offset, c.offset) << c.field.name;
    EXPECT_EQ(c.field.width, c.width) << c.field.name;
    // Counting bytes 34 to 37 twice would give 68 instead of 64.
    if (c.field.name != "commareaAddress") covered += c.field.width;
  }
  EXPECT_EQ(covered, B::kLength);
}

TEST(EciParameterBlock, BinaryFieldsAreLowByteFirst) {
  std::string block(B::kLength, '\0');
  const bytes::Area a(block);
  ASSERT_TRUE(a.setNumber(B::kCommareaLength, 2000));
  ASSERT_TRUE(a.setNumber(B::kTimeout, 60));
  ASSERT_TRUE(a.setNumber(B::kSystemReturnCode, -1));
  // 2000 is X'07D0', stored as D0 07.
  EXPECT_EQ(block.substr(38, 2), std::string("\xD0\x07", 2));
  EXPECT_EQ(block.substr(40, 2), std::string("\x3C\x00", 2));
  EXPECT_EQ(block.substr(42, 2), std::string("\xFF\xFF", 2));
  EXPECT_EQ(a.number(B::kCommareaLength), 2000);
  EXPECT_EQ(a.number(B::kSystemReturnCode), -1);
  // 40000 exceeds 32767, the signed 16-bit maximum; it must be refused, not wrapped to -25536.
  EXPECT_FALSE(a.setNumber(B::kTimeout, 40000));
}

}  // namespace
