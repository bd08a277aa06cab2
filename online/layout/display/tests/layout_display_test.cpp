// The layout display on the scripted terminal, entered from the real menu and the real
// layout pick list over a control file of layouts stored from record descriptions.
#include <string>
#include <vector>

#include "display_fixture.h"
#include "online/testing/stand_in.h"

namespace layoutdisplay::testing {
namespace {

using server::testing::trimRight;

// Fits the text to the 79 positions of a screen line: a shorter one gains blanks, a longer one is
// cut.
std::string padded(std::string_view text) {
  std::string s(text);
  s.resize(79, ' ');
  return s;
}

// Positions as the screen shows them, from 1.
std::string at(int position, std::string_view text, std::string line = std::string(79, ' ')) {
  // Overwrites text.size() characters in place, so the line stays 79 long as long as the text ends
  // inside it. Calls nest from the inside out: the innermost starts from a blank line and each
  // outer call writes its own column into the result.
  line.replace(static_cast<std::size_t>(position - 1), text.size(), text);
  return line;
}

class LayoutDisplay : public DisplayTest {};

TEST_F(LayoutDisplay, ShowsEachItemOnItsLineFromTheMenu) {
  // The expected positions below follow from these lengths: CUST-ID takes 1 to 6, CUST-BALANCE
  // packs nine digits and a sign into five bytes at 7, the twelve codes take 12 to 23, CUST-ALT
  // shares 12 to 23, and CUST-COUNT starts at 24.
  storeLayout("CUSTLAY", {"01 CUSTOMER-RECORD.", "05 CUST-ID PIC 9(6).", "05 CUST-BALANCE PIC S9(7)V99 COMP-3.",
                          "05 CUST-CODES OCCURS 12 TIMES PIC X.", "05 CUST-ALT REDEFINES CUST-CODES PIC X(12).",
                          "05 CUST-COUNT PIC S9(4) COMP."});
  fromMenu("CUSTLAY");
  // Cursor values are offsets from 0 on an 80-column screen: 253 is 3 * 80 + 13, row 3 and column
  // 13.
  EXPECT_EQ(t_.cursor(), 253);
  EXPECT_EQ(trimRight(t_.line(4).substr(8, 8)), "CUSTLAY");
  EXPECT_EQ(trimRight(t_.line(23).substr(1)), trimRight(padded(
      "PF:    3-EXIT               5-FIND             6-PRINT         7/8-UP/DOWN")));
  EXPECT_EQ(detail(1), at(1, "01", at(4, "CUSTOMER-RECORD", at(41, "GROUP", at(64, "1")))));
  EXPECT_EQ(detail(2), at(1, "05", at(4, "CUST-ID", at(41, "9(6)", at(64, "1", at(70, "6"))))));
  EXPECT_EQ(detail(3), at(1, "05", at(4, "CUST-BALANCE", at(41, "S9(7)V9(2)", at(53, "COMP-3", at(64, "7", at(70, "5")))))));
  EXPECT_EQ(detail(4).substr(33, 6), "   (1)");
  EXPECT_EQ(detail(15).substr(0, 39), at(1, "05", at(4, "CUST-CODES", at(36, "(12)"))).substr(0, 39));
  // The REDEFINES item on the last line: only its REDEFINES line fits.
  EXPECT_EQ(trimRight(detail(16)), "05 CUST-ALT REDEFINES CUST-CODES");
  EXPECT_EQ(condition(), "");
  EXPECT_EQ(message(), "");

  // The next screen starts after it; the cursor on it starts the screen with it, both lines.
  pressOnLine(aid::kPf8, 0);
  // CUST-ALT counts as shown although its second line did not fit, so the next page starts with
  // CUST-COUNT and not with CUST-ALT again.
  EXPECT_EQ(detail(1), at(1, "05", at(4, "CUST-COUNT", at(41, "S9(4)", at(53, "COMP", at(63, "24", at(70, "2")))))));
  EXPECT_EQ(trimRight(detail(2)), "");
  EXPECT_EQ(t_.cursor(), 253);
  pressOnLine(aid::kPf7, 0);
  pressOnLine(aid::kPf8, 16);
  EXPECT_EQ(trimRight(detail(1)), "05 CUST-ALT REDEFINES CUST-CODES");
  // The second line of a REDEFINES item carries the picture, position and length, and leaves the
  // level and name blank.
  EXPECT_EQ(detail(2), at(41, "X(12)", at(63, "12", at(69, "12"))));
  EXPECT_EQ(nameOn(3), "05 CUST-COUNT");

  t_.press(aid::kPf3);
  EXPECT_NE(t_.screenText().find("RECORD LEVEL ACCESS"), std::string::npos) << t_.screenText();
}

// A 40-field layout: field n is named Fnn.
class FortyFields : public DisplayTest {
 protected:
  // Googletest builds a new fixture object for each test, so the layout is stored before each test
  // body runs.
  FortyFields() { storeLayout("LONGLAY", numberedFields(40)); }
  // Drops the level and the blank after it, since field 1 has level 01 and the others 05.
  std::string firstShown() const { return nameOn(1).substr(3); }
  std::string lastShown() const { return nameOn(16).substr(3); }
};

TEST_F(FortyFields, PagesByTheCursorAndToTheEnds) {
  struct Case {
    bool fromSecondPage;  // from fields 17 to 32, or from the first page
    std::string_view command;
    std::uint8_t key;
    int line;  // of the cursor; 0 the header
    std::string_view first, last, message;
  };
  const Case cases[] = {
      {false, "", aid::kPf8, 0, "F17", "F32", ""},
      {false, "", aid::kPf8, 5, "F05", "F20", ""},
      {false, "M", aid::kPf8, 0, "F25", "F40", "END OF THE MAP SHOWN"},
      {false, "  M", aid::kPf8, 9, "F25", "F40", "END OF THE MAP SHOWN"},
      {true, "", aid::kPf7, 0, "F01", "F16", ""},
      {true, "", aid::kPf7, 3, "F04", "F19", ""},
      {true, "M", aid::kPf7, 12, "F01", "F16", "BEGINNING OF THE MAP SHOWN"},
      {true, "12", aid::kPf8, 0, "F33", "", ""},
      {false, "", aid::kPf7, 0, "F01", "F16", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " line " + std::to_string(c.line));
    // Entering again from the menu puts each case on the first page, whatever the one before it
    // left.
    fromMenu("LONGLAY");
    if (c.fromSecondPage) pressOnLine(aid::kPf8, 0);
    commandKey(c.command, c.key, c.line);
    EXPECT_EQ(firstShown(), c.first);
    EXPECT_EQ(c.last.empty() ? trimRight(detail(16)) : lastShown(), c.last);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(command(), "");
    EXPECT_EQ(t_.cursor(), 253);
  }
}

TEST_F(FortyFields, EndWithoutServiceRecordSaysSo) {
  fromMenu("LONGLAY");
  // Erased only after the display is up, so that the jump to the end is what misses the record,
  // not the entry from the menu.
  eraseServiceRecord("LONGLAY");
  commandKey("M", aid::kPf8, 4);
  EXPECT_EQ(message(), "SERVICE RECORD NOT FOUND. RUN 'LAYGEN'");
  EXPECT_EQ(command(), "");
  EXPECT_EQ(firstShown(), "F01") << "nothing moved";
  EXPECT_EQ(t_.cursor(), 253);
}

TEST_F(LayoutDisplay, PagingPastTheEndKeepsTheScreen) {
  storeLayout("SHORTLAY", numberedFields(10));
  struct Case {
    std::string_view command;
    int line;
    std::string_view commandAfter;
  };
  const Case cases[] = {{"", 0, ""}, {"  M", 0, "M"}, {"", 11, ""}, {"", 16, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " line " + std::to_string(c.line));
    fromMenu("SHORTLAY");
    commandKey(c.command, aid::kPf8, c.line);
    EXPECT_EQ(message(), "LAST FIELD OF THE MAP SHOWN");
    EXPECT_EQ(nameOn(1), "01 F01");
    EXPECT_EQ(nameOn(10), "05 F10");
    EXPECT_EQ(command(), c.commandAfter);
    EXPECT_EQ(t_.cursor(), c.line == 0 ? 253 : (kFirstDetailRow + c.line - 1) * 80 + 10);
  }
  // "M" on a line that shows a field moves to the end, which is the beginning here.
  fromMenu("SHORTLAY");
  // Differs from the refused "M" above only in the cursor, which is now on F02 instead of the
  // header.
  commandKey("M", aid::kPf8, 2);
  EXPECT_EQ(message(), "END OF THE MAP SHOWN");
  EXPECT_EQ(nameOn(1), "01 F01");
}

TEST_F(LayoutDisplay, ARedefinesItemOnTheLastLineShowsOnlyItsRedefinesLine) {
  std::vector<std::string> entries = numberedFields(15);
  entries.push_back("05 F16 REDEFINES F15 PIC X(2).");
  entries.push_back("05 F17 PIC X(2).");
  storeLayout("REDEFLAY", entries);
  fromMenu("REDEFLAY");
  EXPECT_EQ(nameOn(15), "05 F15");
  EXPECT_EQ(trimRight(detail(16)), "05 F16 REDEFINES F15");
  pressOnLine(aid::kPf8, 0);
  EXPECT_EQ(nameOn(1), "05 F17");
  // Back by the cursor on the redefining item's field: it becomes the last line.
  pressOnLine(aid::kPf7, 1);
  EXPECT_EQ(nameOn(1), "05 F02") << "the field under the cursor, 17, closes the screen";
}

TEST_F(LayoutDisplay, ALayoutWithoutFieldsShowsTheConditionOnAnEmptyScreen) {
  // A service record without field records: the layout can be opened, but reading its first field
  // finds nothing.
  storeServiceOnly("EMPTYLAY", 0);
  fromMenu("EMPTYLAY");
  EXPECT_EQ(condition(), "NOTFND");
  EXPECT_EQ(trimRight(detail(1)), "");
  EXPECT_EQ(t_.cursor(), 253);
  // Nothing to page to.
  pressOnLine(aid::kPf8, 0);
  EXPECT_EQ(message(), "LAST FIELD OF THE MAP SHOWN");
}

TEST_F(LayoutDisplay, OtherKeysAndAMissingPrintProgramKeepThePage) {
  storeLayout("CUSTLAY", numberedFields(3));
  fromMenu("CUSTLAY");
  struct Case {
    std::uint8_t key;
    std::string_view message, condition;
  };
  // PF6 stands between two undefined keys so that the last case also proves the condition of the
  // failed print is cleared by the next key.
  const Case cases[] = {{aid::kPf1, "PRESSED KEY NOT DEFINED", ""},
                        {aid::kPf6, "PRINT NOT AVAILABLE", "PGMIDERR"},
                        {aid::kEnter, "PRESSED KEY NOT DEFINED", ""}};
  online::testing::makeAbsent(ts_.server(), "RLENS5", ts_.workDirectory());
  for (const Case& c : cases) {
    pressOnLine(c.key, 2);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(condition(), c.condition);
    EXPECT_EQ(nameOn(2), "05 F02");
    EXPECT_EQ(t_.cursor(), (kFirstDetailRow + 1) * 80 + 10);
  }
}

TEST_F(LayoutDisplay, GoesBackToThePickListItCameFrom) {
  storeLayout("CUSTLAY", numberedFields(3));
  storeLayout("ORDERLAY", numberedFields(5));
  // PF3 and CLEAR must both return to the pick list when the display was entered from it; entered
  // from the menu, they lead to the menu.
  for (const std::uint8_t key : {aid::kPf3, aid::kClear}) {
    fromPickList("ORDERLAY");
    // CUSTLAY has only three fields, so a fifth one proves that the picked layout is on the
    // screen.
    EXPECT_EQ(nameOn(5), "05 F05");
    t_.press(key);
    EXPECT_NE(t_.screenText().find("ORDERLAY"), std::string::npos) << t_.screenText();
    // The layout name alone could also stand on the display itself; the missing field shows that
    // the display was left.
    EXPECT_EQ(t_.screenText().find("F05"), std::string::npos);
  }
}

TEST_F(LayoutDisplay, ClearDropsTheRecordListAndGoesToTheMenu) {
  storeLayout("CUSTLAY", numberedFields(3));
  fromMenu("CUSTLAY");
  int item = 0;
  // The queue name ends in the terminal's id, so each terminal has its own list. It must match the
  // name the program deletes.
  const std::string queue = "RLQ1" + t_.id();
  // An ASSERT, because the count of 0 checked below would prove nothing if the item had never been
  // written.
  ASSERT_EQ(ts_.server().tempStorage().writeq({.queue = queue, .from = std::string("000001"), .length = 6, .item = &item}),
            cics::Resp::Normal);
  t_.clear();
  EXPECT_EQ(ts_.server().tempStorage().itemCount(queue), 0);
  EXPECT_NE(t_.screenText().find("RECORD LEVEL ACCESS"), std::string::npos) << t_.screenText();
}

TEST_F(LayoutDisplay, AMenuThatCannotBeReachedIsReportedOnTheScreen) {
  storeLayout("CUSTLAY", numberedFields(3));
  fromMenu("CUSTLAY");
  // Must come after fromMenu, which needs the menu to reach the display.
  online::testing::makeAbsent(ts_.server(), "RLENS0", ts_.workDirectory());
  t_.press(aid::kPf3, 10, 10);
  EXPECT_EQ(message(), "NEXT PROGRAM NOT AVAILABLE");
  EXPECT_EQ(t_.cursor(), 10 * 80 + 10);
  // The conversation goes on.
  t_.press(aid::kPf1);
  EXPECT_EQ(message(), "PRESSED KEY NOT DEFINED");
}

// Finds on a 40-field layout whose fields 20 and 21 are named ACCOUNT-x and 30 redefines 29.
class FindTest : public DisplayTest {
 protected:
  FindTest() {
    std::vector<std::string> entries = numberedFields(29);
    // The vector counts from 0, so index 19 is field 20. Replacing the entries keeps the numbers
    // of the fields after them.
    entries[19] = "05 ACCOUNT-A PIC X(2).";
    entries[20] = "05 ACCOUNT-B PIC X(2).";
    // Becomes field 30, directly after the F29 it redefines. Fields 31 to 40 then complete the
    // layout.
    entries.push_back("05 ALT-AMOUNT REDEFINES F29 PIC X(2).");
    for (int n = 31; n <= 40; ++n) entries.push_back("05 F" + std::to_string(n) + " PIC X(2).");
    storeLayout("FINDLAY", entries);
    // Tests of this fixture therefore start on the first page, F01 to F16.
    fromMenu("FINDLAY");
  }
  // Column 0 holds the attribute in front of the line's text, which starts in column 1.
  bool marked(int k) const { return t_.attributeAt(kFirstDetailRow + k - 1, 0) == 'Z'; }
};

TEST_F(FindTest, FindsOnThePageAndOnNewPages) {
  // On the page: the cursor goes to the name, no message.
  commandKey("F05", aid::kPf5, 0);
  EXPECT_EQ(message(), "");
  EXPECT_TRUE(marked(5));
  EXPECT_EQ(t_.cursor(), (5 + 4) * 80 + 4);
  // A find leaves the name in the command field, where paging clears it.
  EXPECT_EQ(command(), "F05");

  // Off the page: a new page from the field.
  commandKey("ACCOUNT", aid::kPf5, 0);
  EXPECT_EQ(message(), "FIELD FOUND");
  EXPECT_EQ(nameOn(1), "05 ACCOUNT-A");
  EXPECT_TRUE(marked(1));
  EXPECT_FALSE(marked(2));
  EXPECT_EQ(t_.cursor(), 404);
  EXPECT_EQ(command(), "ACCOUNT");

  // PF5 again with the empty field: the next match after the cursor's field.
  commandKey(std::string(64, ' '), aid::kPf5, 1);
  EXPECT_TRUE(marked(2));
  EXPECT_EQ(t_.cursor(), (2 + 4) * 80 + 4);

  // A REDEFINES item on the page: both its lines marked, the cursor on the first.
  commandKey("ALT-AMOUNT", aid::kPf5, 3);
  EXPECT_EQ(message(), "");
  EXPECT_EQ(trimRight(detail(11)), "05 ALT-AMOUNT REDEFINES F29");
  EXPECT_TRUE(marked(11));
  EXPECT_TRUE(marked(12));
  EXPECT_EQ(t_.cursor(), (11 + 4) * 80 + 4);

  // And on another page: it starts the page, both lines marked.
  commandKey("M", aid::kPf7, 0);
  commandKey("ALT-AMOUNT", aid::kPf5, 0);
  EXPECT_EQ(message(), "FIELD FOUND");
  EXPECT_EQ(trimRight(detail(1)), "05 ALT-AMOUNT REDEFINES F29");
  EXPECT_TRUE(marked(1));
  EXPECT_TRUE(marked(2));
  EXPECT_FALSE(marked(3));
}

TEST_F(FindTest, NamesAndEndsOfTheSearch) {
  struct Case {
    std::string_view typed;
    int line;
    std::string_view message;
  };
  const Case cases[] = {
      {"", 0, "ENTER FIELD NAME TO FIND"},
      {"   AB*", 0, "INVALID CHARACTER IN THE FIELD NAME"},
      {"F0-", 0, "FIELD NAME CAN NOT END WITH HYPHEN"},
      {"A--B", 0, "AT LEAST TWO HYPHENS IN A ROW"},
      {"NOSUCH", 0, "FIELD NOT FOUND"},  // from the first field: the whole layout searched
      {"NOSUCH", 4, "END OF DATA REACHED. FIELD NOT FOUND.  PF5 SEARCH FROM THE VERY BEGINNING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " line " + std::to_string(c.line));
    fromMenu("FINDLAY");
    commandKey(c.typed, aid::kPf5, c.line);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(nameOn(1), "01 F01") << "the page stays";
  }
  fromMenu("FINDLAY");
  commandKey("   AB*", aid::kPf5, 0);
  // The attribute of the command field sits one column before its first character.
  EXPECT_EQ(t_.attributeAt(kCommandRow, kCommandColumn - 1), 'I');
  EXPECT_EQ(t_.cursor(), 253);
}

TEST_F(LayoutDisplay, AFindBelowTheLastFieldStartsAgainFromTheFirst) {
  storeLayout("SHORTLAY", numberedFields(10));
  fromMenu("SHORTLAY");
  commandKey("F02", aid::kPf5, 12);
  EXPECT_EQ(message(), "SEARCH REQUESTED AFTER LAST FIELD OF THE MAP");
  EXPECT_EQ(t_.cursor(), (kFirstDetailRow + 11) * 80 + 10);
  pressOnLine(aid::kPf5, 12);
  EXPECT_EQ(message(), "");
  EXPECT_EQ(t_.attributeAt(kFirstDetailRow + 1, 0), 'Z') << "found from the first field";
}

TEST_F(LayoutDisplay, StartedWithoutAnAreaAsksForTheSession) {
  // Typing the transaction id on a cleared screen starts the program without the area its callers
  // pass.
  t_.clear();
  t_.type("RL0B");
  t_.press(aid::kEnter);
  EXPECT_EQ(trimRight(t_.line(0)), "START 'RECLENS' WITH 'RLNS'");
}

}  // namespace
}  // namespace layoutdisplay::testing
