// The first display, the rows of a page, and the frame's exits and keys.
#include "layout_fixture.h"

namespace layoutview::testing {
namespace {

using server::testing::trimRight;

// A record of 40 bytes, its key K00001 at positions 3 to 8.
const std::string kRecord = std::string("AB") + "K00001" + "JOHN SMITH          " +
                            std::string("\x00\x12\x34\x5D", 4) + std::string("\x00\x64", 2) + "042" + "X" +
                            "\x01\x02";

// Read against the 40 bytes of kRecord. BEYOND starts at 50, wholly past the end; TAIL covers 39
// to 42, so only its first two bytes exist; KEY-TAIL covers 7 and 8, the last two bytes of the
// key. The tests name these fields by their index here, which is also their row on the page, so a
// field inserted in the middle shifts the expected rows.
const std::vector<FieldSpec> kCustomerLayout = {
    {.level = "01", .name = "CUST-REC", .type = "GP", .length = 40, .start = 1},
    {.name = "REC-TYPE", .length = 2, .start = 1},
    {.name = "CUST-ID", .length = 6, .start = 3},
    {.name = "CUST-NAME", .length = 20, .start = 9},
    {.name = "BALANCE", .type = "PD", .length = 4, .start = 29, .decimals = 2, .integers = 5, .sign = "Y"},
    {.name = "VISITS", .type = "BI", .length = 2, .start = 33, .integers = 4, .sign = "Y"},
    {.name = "REGION", .type = "ZN", .length = 3, .start = 35, .sign = "N"},
    {.name = "FLAG", .length = 1, .start = 38, .occurrence = 3},
    {.name = "BEYOND", .length = 5, .start = 50},
    {.name = "KEY-TAIL", .type = "ZN", .length = 2, .start = 7, .sign = "N"},
    {.name = "TAIL", .length = 4, .start = 39},
};

// Builds the 47 characters of a description: level 2, blank, name 30, suffix 5, blank, type 2,
// blank, start 5. The caller pads suffix and start itself, as in "  (3)" and "   38".
std::string describe(std::string level, std::string name, std::string suffix, std::string type, std::string start) {
  name.resize(30, ' ');
  return level + " " + name + suffix + " " + type + " " + start;
}

// The default width is that of the value column. Longer text is cut to it without notice, so an
// expected value must fit.
std::string padded(std::string text, std::size_t width = 31) {
  text.resize(width, ' ');
  return text;
}

// Stores the layout only. Each test enters the view itself, because the file, the display form and
// the queue items differ from test to test.
class LayoutView : public LayoutViewTest {
 protected:
  void SetUp() override { storeLayout("CUSTLAY", kCustomerLayout); }
};

TEST_F(LayoutView, TheFirstPageShowsEachFieldOfTheRecordThroughTheLayout) {
  enterKeySequenced(kRecord);
  EXPECT_EQ(description(0), describe("01", "CUST-REC", "     ", "GP", "    1"));
  EXPECT_EQ(description(4), describe("05", "BALANCE", "     ", "PD", "   29"));
  EXPECT_EQ(description(7), describe("05", "FLAG", "  (3)", "CH", "   38"));
  // Row 4 holds packed X'0012345D': digits 0012345, sign D for minus, two decimals, hence
  // -00123.45. Row 5 is binary X'0064', 100 in four digits with its sign. The unsigned zoned rows
  // 6 and 9 keep a blank where a sign would stand. Row 10 shows its two unprintable bytes as dots.
  const std::pair<int, std::string> values[] = {
      {0, ""},           {1, "AB"},   {2, "K00001"}, {3, "JOHN SMITH"}, {4, "-00123.45"},
      {5, "+0100"},      {6, " 042"}, {7, "X"},      {8, ""},           {9, " 01"},
      {10, ".."},
  };
  for (const auto& [row, text] : values) EXPECT_EQ(value(row), padded(text)) << "row " << row;
  // A group, the key's bytes, a field past the record or cut by its end and a number
  // starting in the key are protected; the rows past the last field are dark.
  for (int row : {0, 2, 8, 9, 10}) EXPECT_EQ(valueAttribute(row), '1') << "row " << row;
  for (int row : {1, 3, 4, 5, 6, 7}) EXPECT_EQ(valueAttribute(row), 'A') << "row " << row;
  for (int row = 11; row < 16; ++row) EXPECT_EQ(valueAttribute(row), '\'') << "row " << row;
  EXPECT_EQ(header(3, 6, 8), "CUSTK   ");
  EXPECT_EQ(header(3, 24, 5), "   40");
  EXPECT_EQ(header(3, 38, 8), "CUSTLAY ");
  EXPECT_EQ(header(3, 56, 5), "    3");
  EXPECT_EQ(header(3, 71, 5), "    6");
  EXPECT_EQ(t_.cursor(), kCommandPosition);
  EXPECT_EQ(trimRight(t_.line(23).substr(1)),
            "PF:  ENTER-UPDATE   2-HEX/CHAR   3-EXIT   5-FIND   6-PRINT   7/8-UP/DOWN");

  t_.press(aid::kPf3);
  // The area handed back must tell the record view which fields were shown and in what state, so
  // it is checked field by field.
  const auto back = entered("RLENS3");
  EXPECT_EQ(back.aid, aid::kPf3);
  EXPECT_EQ(back.commarea.size(), 2000u);
  EXPECT_EQ(fieldOf(back.commarea, SessionCommarea::kFirstFieldNumber), "00001");
  EXPECT_EQ(fieldOf(back.commarea, SessionCommarea::kLastFieldNumber), "00011");
  // One character for each of the 16 rows: Y at 0, 2, 8, 9 and 10, the rows found protected above.
  // The dark rows 11 to 15 stay blank.
  EXPECT_EQ(fieldOf(back.commarea, SessionCommarea::kRowProtected), "Y Y     YYY     ");
  EXPECT_EQ(fieldOf(back.commarea, SessionCommarea::rowValue(4)), padded("-00123.45"));
  // PF3 keeps the list's queue, unlike CLEAR, which drops it.
  EXPECT_EQ(queueItems("RLQ1"), 1);
}

TEST_F(LayoutView, TheRecordViewsHexFormCarriesOverAndPf2SwitchesIt) {
  enterKeySequenced(kRecord, "CUSTLAY", 'X');
  // The 20-byte name would need 40 hex digits. The row has room for 31, so it ends after 15 bytes
  // and the high half of the sixteenth, here the 2 of a blank X'20'.
  EXPECT_EQ(value(3), padded("4A4F484E20534D49544820202020202"));
  EXPECT_EQ(value(4), padded("0012345D"));
  EXPECT_EQ(value(0), padded(""));
  EXPECT_EQ(valueAttribute(10), '1') << "cut by the record's end";
  // In hex form every byte of a number counts for the key rule: still protected.
  EXPECT_EQ(valueAttribute(9), '1');
  t_.press(aid::kPf2);
  EXPECT_EQ(value(4), padded("-00123.45"));
  EXPECT_EQ(value(10), padded(".."));
  t_.press(aid::kPf2);
  EXPECT_EQ(value(10), padded("0102"));
  EXPECT_EQ(message(), "");
}

// Rows 2 and 9 are protected in the key-sequenced view and open here, while row 8 stays protected
// because it lies past the record's end.
TEST_F(LayoutView, TheRelativeRecordViewHasNoKeyRuleAndShowsTheRecordNumber) {
  enterRelative(7, kRecord);
  EXPECT_EQ(value(2), padded("K00001"));
  EXPECT_EQ(valueAttribute(2), 'A');
  EXPECT_EQ(valueAttribute(9), 'A');
  EXPECT_EQ(valueAttribute(8), '1');
  EXPECT_EQ(header(3, 56, 5), "    7");
  EXPECT_EQ(header(1, 1, 4), "RL0F");
  t_.press(aid::kPf8);  // forward from the last field: the page stays
  EXPECT_EQ(message(), "LAST FIELD OF THE MAP SHOWN");
  EXPECT_EQ(header(3, 56, 5), "    7");
  t_.press(aid::kPf6);
  EXPECT_EQ(message(), "PRINT STARTED");
  ASSERT_EQ(printRequests().size(), 1u);
  EXPECT_EQ(fieldOf(printRequests()[0], SessionCommarea::kPrintKind), "R");
  t_.press(aid::kPf3);
  const auto back = entered("RLENSE");
  EXPECT_EQ(back.aid, aid::kPf3);
  EXPECT_EQ(back.commarea.size(), 1000u);
}

TEST_F(LayoutView, SequenceGapsAndTheEndOfTheLayoutEndThePageWithoutEmptyRows) {
  storeLayout("GAPS", {{.name = "ONE", .length = 2, .start = 1}, {.name = "TWO", .length = 2, .start = 3},
                       {.name = "FOUR", .length = 2, .start = 5}},
              {1, 2, 4});
  // This name sorts right after GAPS. Row 3 staying dark shows that its field does not run on into
  // the page.
  storeLayout("GAPT", {{.name = "OTHER", .length = 2, .start = 1}});
  enterKeySequenced(kRecord, "GAPS");
  EXPECT_EQ(firstName(), "ONE");
  EXPECT_EQ(lastName(), "FOUR");
  // FOUR has sequence number 4 but takes the third row: the missing number 3 leaves no empty row.
  EXPECT_EQ(trimmed(description(2).substr(3, 30)), "FOUR");
  EXPECT_EQ(valueAttribute(3), '\'');
}

TEST_F(LayoutView, FailedReadsOnTheFirstDisplayAreShownByName) {
  // The record is there and the layout is not, so this NOTFND comes from the layout's side.
  enterKeySequenced(kRecord, "NOSUCH");
  EXPECT_EQ(condition(), "NOTFND");
  EXPECT_EQ(value(0), padded(""));
  EXPECT_EQ(valueAttribute(0), '\'');

  // The list's queue is gone.
  world_.add(kKeyFile, {kRecord});
  // With no items there is no queue, and the read of the locator item fails before the file is
  // touched.
  enter("RLENS4", keySequencedArea(kRecord, "CUSTLAY"), {});
  EXPECT_EQ(condition(), "QIDERR");
  EXPECT_EQ(t_.cursor(), 0);

  // The record is gone.
  enter("RLENS4", keySequencedArea(kRecord, "CUSTLAY"), {"K00002"});
  // Here the queue read succeeds, and it is the file that has no record K00002.
  EXPECT_EQ(condition(), "NOTFND");

  enter("RLENSF", relativeArea(kRecord, "CUSTLAY"), {});
  EXPECT_EQ(condition(), "QIDERR");
  // On a failed queue read only the relative view sets the default cursor; the key-sequenced one
  // above is left at 0.
  EXPECT_EQ(t_.cursor(), kCommandPosition);
}

TEST_F(LayoutView, StartedWithoutAnAreaOrAfterAFailedTransferTheConversationEnds) {
  for (std::string_view transid : {"RL04", "RL0F"}) {
    t_.clear();
    t_.type(transid);
    t_.press(aid::kEnter);
    EXPECT_EQ(trimRight(t_.line(0)), "START 'RECLENS' WITH 'RLNS'") << transid;
  }
  enterRelative(7, kRecord);
  // Programs are made absent on this test's own server, so the other tests still find them.
  online::testing::makeAbsent(ts_.server(), "RLENSE", ts_.workDirectory());
  t_.press(aid::kPf3);
  EXPECT_EQ(message(), "PROGRAM RLENSE NOT AVAILABLE. PRESS ANY KEY TO EXIT");
  EXPECT_EQ(value(1), padded(""));
  // After the failed transfer any key ends the task, and the queue goes with it.
  t_.press(aid::kEnter);
  EXPECT_EQ(trimRight(t_.line(0)), "TASK TERMINATED. CHECK PROGRAM 'RLENSE'");
  EXPECT_EQ(queueItems("RLQ1"), 0);
}

TEST_F(LayoutView, ClearLeavesForThePickListOrTheMenuAndDropsTheList) {
  enterKeySequenced(kRecord);
  t_.clear();
  t_.press(aid::kClear);
  EXPECT_EQ(entered("RLENS0").commarea.size(), 2000u);
  EXPECT_EQ(queueItems("RLQ1"), 0);

  auto fromPickList = keySequencedArea(kRecord, "CUSTLAY");
  // Session mode D sends CLEAR to RLENSA; without it the target is RLENS0.
  fromPickList.setFlag(SessionCommarea::kSessionMode, 'D');
  enter("RLENS4", fromPickList, {"K00001"});
  t_.press(aid::kClear);
  entered("RLENSA");

  // A missing RLENSA ends the conversation at once, while a missing RLENS0 below leaves the page
  // up with a message.
  online::testing::makeAbsent(ts_.server(), "RLENSA", ts_.workDirectory());
  enter("RLENS4", fromPickList, {"K00001"});
  t_.press(aid::kClear);
  EXPECT_EQ(trimRight(t_.line(0)), "ABNORMAL EXIT FROM RL04");

  online::testing::makeAbsent(ts_.server(), "RLENS0", ts_.workDirectory());
  enterRelative(7, kRecord);
  t_.press(aid::kClear);
  EXPECT_EQ(message(), "PROGRAM RLENS0 NOT AVAILABLE");
  t_.press(aid::kPf2);  // transferState 'N': a resumed conversation, the queue is gone
  EXPECT_EQ(condition(), "QIDERR");
}

TEST_F(LayoutView, Pf6StartsThePrintAndOtherKeysAreNotDefined) {
  enterKeySequenced(kRecord);
  // The cursor stays on the row where PF6 was pressed, whereas the undefined PF1 below moves it to
  // the command line.
  pressOnRow(aid::kPf6, 3);
  EXPECT_EQ(message(), "PRINT STARTED");
  EXPECT_EQ(t_.cursor(), (kFirstRowScreenRow + 3) * 80 + 49);
  ASSERT_EQ(printRequests().size(), 1u);
  EXPECT_EQ(fieldOf(printRequests()[0], SessionCommarea::kPrintKind), "K");
  EXPECT_EQ(fieldOf(printRequests()[0], SessionCommarea::kPrintTerminal), "T001    ");

  t_.press(aid::kPf1);
  EXPECT_EQ(message(), "PRESSED KEY NOT DEFINED");
  EXPECT_EQ(value(4), padded("-00123.45"));
  EXPECT_EQ(t_.cursor(), kCommandPosition);

  // A print that cannot start is only reported: PF3 still leaves for the record view, with a
  // response code in the area.
  online::testing::makeAbsent(ts_.server(), "RLENS5", ts_.workDirectory());
  t_.press(aid::kPf6);
  EXPECT_EQ(condition(), "PGMIDERR");
  EXPECT_EQ(message(), "PRINT NOT AVAILABLE");
  t_.press(aid::kPf3);
  EXPECT_EQ(fieldOf(entered("RLENS3").commarea, SessionCommarea::kLastResp), std::string("\x02\x7F", 2));
}

}  // namespace
}  // namespace layoutview::testing
