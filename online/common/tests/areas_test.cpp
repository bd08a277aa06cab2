/*
 * Pins the byte layouts of the shared areas and how a received session area is taken in. The
 * layout checks look at the tables as a whole, the offset table at single fields, and the intake
 * test at input shorter and longer than the area. Moving a field can pass the first check and
 * still fail the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/date_commarea.h"
#include "online/file_table.h"
#include "online/session_commarea.h"

namespace {

using online::SessionCommarea;

TEST(Areas, LayoutsHoldTogether) {
  EXPECT_EQ(bytes::checkLayout(SessionCommarea::kFields, SessionCommarea::kLength), "");
  EXPECT_EQ(bytes::checkLayout(online::DateCommarea::kFields, online::DateCommarea::kLength,
                               {"displayDate"}), "");
  EXPECT_EQ(bytes::checkLayout(online::FileTableEntry::kFields, online::FileTableEntry::kLength,
                               {"key"}), "");
}

TEST(Areas, SessionFieldsWhereTheOtherProgramsLookForThem) {
  // Offsets other subsystems read without this header's help: the print program, the
  // record view and the layout programs were laid out against these.
  struct Case { const bytes::Field& field; int offset; int width; };
  // Offsets are 0-based and literal on purpose: figures taken from the header would move along
  // with a mistake. The last row ends at 1960 + 40 = 2000, the end of the area.
  const Case cases[] = {
      {SessionCommarea::kFileName, 8, 8},          {SessionCommarea::kTransferState, 21, 1},
      {SessionCommarea::kSessionMode, 77, 1},      {SessionCommarea::kStartKey, 241, 50},
      {SessionCommarea::kKeyLength, 291, 3},       {SessionCommarea::kMaxRecordLength, 304, 5},
      {SessionCommarea::kReturnReason, 310, 2},    {SessionCommarea::kListDisplayMode, 687, 1},
      {SessionCommarea::kPrintTerminal, 688, 8},   {SessionCommarea::kCallerProgram, 701, 8},
      {SessionCommarea::kStartRecordNumber, 709, 5}, {SessionCommarea::kRecordItem, 741, 3},
      {SessionCommarea::kLayoutName, 758, 8},
      {SessionCommarea::kFindArgument, 766, 128},  {SessionCommarea::kFindInput, 901, 64},
      {SessionCommarea::kFindMatchState, 965, 1},  {SessionCommarea::kFindCursorPosition, 968, 3},
      {SessionCommarea::kLastResp, 1014, 2},       {SessionCommarea::kPrintKind, 1576, 1},
      {SessionCommarea::kSelectionText[2], 1960, 40},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.field.offset, c.offset) << c.field.name;
    EXPECT_EQ(c.field.width, c.width) << c.field.name;
  }
}

TEST(Areas, IntakeTakesAtMost2000BytesAndBlanksTheRest) {
  online::SessionCommareaCopy copy;
  // Old content at offset 758, beyond the 80 bytes received next, shows whether the intake really
  // blanks the rest.
  copy.setText(SessionCommarea::kLayoutName, "OLDLAYOU");
  // 8 + 8 + 64 = 80 bytes, so the file name at offset 8 is filled and later fields are not.
  const std::string header = "RLMAP0  CUSTFILE" + std::string(64, 'h');
  copy.receive(header);
  EXPECT_EQ(copy.text(SessionCommarea::kFileName), "CUSTFILE");
  EXPECT_EQ(copy.text(SessionCommarea::kLayoutName), "        ");
  EXPECT_EQ(copy.text(SessionCommarea::kReadLimit), "     ");
  EXPECT_EQ(copy.number(SessionCommarea::kReturnReason), std::nullopt);  // blank, not 0

  const std::string tooLong(2500, 'z');
  copy.receive(tooLong);
  // Bytes 1960 to 1999 come from the input; the 500 beyond them are dropped.
  EXPECT_EQ(copy.text(SessionCommarea::kSelectionText[2]), std::string(40, 'z'));
  EXPECT_EQ(copy.front(80).size(), 80u);
}

}  // namespace
