// Paging, the command line, display mode, horizontal scrolling and deletion, on the
// scripted terminal over data sets of both organisations.
#include <functional>

#include "files/data_set.h"
#include "list_fixture.h"
#include "locator_queue.h"

namespace recordlist::testing {
namespace {

using server::testing::trimRight;

// With sixteen lines to a page, 40 records make two full pages and a short one of eight, so the
// paging tests meet both kinds.
constexpr int kRecords = 40;

// GoogleTest builds a new fixture for each test, so records erased in one test are back for the
// next. Within a test, start() enters the list anew but leaves the data sets as they are.
class Navigation : public ListTest {
 protected:
  // CUSTR takes records of up to 40 bytes, so the samples are cut to fit. The six key digits stay
  // in front, which lets key(n) name record n in both files.
  Navigation() {
    world_.add("CUSTK", sampleRecords(kRecords));
    std::vector<std::string> relative;
    for (const std::string& r : sampleRecords(kRecords)) relative.push_back(r.substr(0, 40));
    world_.add("CUSTR", relative);
  }
  void start(bool relative = false) { enterList(relative ? relativeArea() : keySequencedArea(), relative); }
  // The key is pressed with the cursor still on the command line, because a cursor on a list line
  // would set the page step itself.
  void command(std::string_view text, std::uint8_t key) {
    t_.typeAt(2, 13, text);
    t_.press(key, 2, 13);
  }
  // The key (first 6 bytes) on list line k.
  std::string keyOn(int k) const { return listLine(k).substr(0, 6); }
  // The blanks of both four-column figures are kept, so expected values need them too: "  17-
  // 32", not "17-32".
  std::string items() const { return header(3, 47, 4) + "-" + header(3, 54, 4); }
  // Record n is the last of n samples: key(20) builds twenty records and returns "000200".
  static std::string key(int n) { return sampleRecords(n).back().substr(0, 6); }
};

TEST_F(Navigation, Pf8PagesOnToTheEndOfTheFile) {
  for (bool relative : {false, true}) {
    start(relative);
    t_.press(aid::kPf8);
    EXPECT_EQ(items(), "  17-  32");
    EXPECT_EQ(keyOn(0), key(17));
    // Each item listed is saved in the queue, 16 from the first page and 16 from this one. Paging
    // back works from these saved items.
    EXPECT_EQ(queueItems(), 32);
    t_.press(aid::kPf8);
    EXPECT_EQ(items(), "  33-  40");
    EXPECT_EQ(keyOn(7), key(40));
    EXPECT_EQ(trimRight(listLine(8)), "");
    // The texts are compared byte for byte. The page that reaches the end gives one with a digit
    // zero in "0F"; the next PF8 gives one with a leading blank and a letter O.
    EXPECT_EQ(message(), "END 0F FILE");
    t_.press(aid::kPf8);
    EXPECT_EQ(message(), " END OF FILE");
    EXPECT_EQ(items(), "  33-  40");
    EXPECT_EQ(keyOn(0), key(33));
    EXPECT_EQ(header(3, 22, 4), "  40");  // every record read once
    t_.press(aid::kPf7);
    EXPECT_EQ(items(), "  17-  32");
  }
}

TEST_F(Navigation, BrowseEndedByTheKeyConditionStaysEndedAfterPagingBack) {
  online::SessionCommareaCopy area = keySequencedArea();
  // The condition covers the whole key from byte 1, so the first key above 000200 ends the browse
  // although the file goes on to record 40.
  setCondition(area, 1, 'C', key(20), 1, "LE");
  enterList(area);
  t_.press(aid::kPf8, 2, 13);
  EXPECT_EQ(items(), "  17-  20");
  EXPECT_EQ(message(), "NO MORE RECORDS IN THE FILE TO SATISFY CONDITIONS SPECIFIED");
  // Row +3 of page 17-20 holds item 20. As the last of sixteen lines it puts item 5 first, since
  // 20 - 15 = 5.
  t_.press(aid::kPf7, kFirstListRow + 3, 10);  // item 20 becomes the last line
  EXPECT_EQ(items(), "   5-  20");
  // Paging back must not forget that the browse has ended: a browse taken up again here would go
  // on to record 21, which does not qualify.
  t_.press(aid::kPf8, 2, 13);
  EXPECT_EQ(message(), "NO MORE RECORDS IN THE FILE TO SATISFY CONDITIONS SPECIFIED");
  EXPECT_EQ(items(), "   5-  20");
  EXPECT_EQ(keyOn(15), key(20));
}

// 32 of the 40 records qualify, two full pages: PF8 past the second finds nothing more to
// list, and the last page stays with its figures, its lines and its records.
TEST_F(Navigation, Pf8PastAFilteredListOfFullPagesKeepsTheLastPage) {
  struct Case {
    const char* what;
    bool relative;
    int start;
    std::string_view endMessage;
    std::string_view recordsRead;  // the key range ends the browse at the first key past it
  };
  const std::string_view kNoMore = "NO MORE RECORDS IN THE FILE TO SATISFY CONDITIONS SPECIFIED";
  // The same 32 records qualify in all three cases. A condition from byte 1 of the key stops the
  // browse at record 33, while one from byte 2, or on a relative-record file, leaves all 40 to be
  // read.
  for (const Case& c : {Case{"a key range", false, 1, kNoMore, "  33"},
                        Case{"a condition off the key", false, 2, " END OF FILE", "  40"},
                        Case{"a relative-record condition", true, 1, " END OF FILE", "  40"}}) {
    SCOPED_TRACE(c.what);
    withRecordViews();
    online::SessionCommareaCopy area = c.relative ? relativeArea() : keySequencedArea();
    // The value is cut to line up with its start byte: for start 2, "000320" becomes "00320" and
    // is compared from byte 2.
    setCondition(area, 1, 'C', key(32).substr(static_cast<std::size_t>(c.start - 1)), c.start, "LE");
    enterList(area, c.relative);
    t_.press(aid::kPf8, 2, 13);
    EXPECT_EQ(items(), "  17-  32");
    // The second round checks that the first PF8 past the end left the page, its figures and the
    // count of records read as they were.
    for (int again = 0; again < 2; ++again) {
      t_.press(aid::kPf8, 2, 13);
      EXPECT_EQ(message(), c.endMessage);
      EXPECT_EQ(items(), "  17-  32");
      EXPECT_EQ(header(3, 22, 4), c.recordsRead);
      EXPECT_EQ(keyOn(0), key(17));
      EXPECT_EQ(keyOn(15), key(32));
    }
    // This proves that the lines still lead to their own saved items: row +3 of page 17-32 must
    // open item 20.
    pressAt(aid::kPf1, kFirstListRow + 3);
    EXPECT_EQ(trimRight(t_.line(0)), "RECORD VIEW ITEM 20");
    t_.press(aid::kPf3);
    EXPECT_EQ(items(), "  17-  32");
    EXPECT_EQ(keyOn(3), key(20));
  }
}

// Record numbers past nine digits, up to the largest a record number can be: each line
// stands for its own record when it is opened or deleted.
TEST_F(Navigation, EveryLineNamesItsOwnRecordWhateverItsNumber) {
  withRecordViews();
  // The last number is the largest a 32-bit unsigned value holds. The two before it lie on either
  // side of the step from nine digits to ten.
  const std::uint32_t numbers[] = {1, 999999999, 1000000005, 4294967295u};
  for (std::uint32_t n : numbers) world_.addAt("EMPTYR", n, "RECORD " + std::to_string(n));
  for (int line = 0; line < 4; ++line) {
    SCOPED_TRACE(numbers[line]);
    enterList(relativeArea("EMPTYR"), true);
    const std::string text = "RECORD " + std::to_string(numbers[line]);
    EXPECT_EQ(listLine(line).substr(0, text.size()), text);
    pressAt(aid::kPf1, kFirstListRow + line);
    EXPECT_EQ(relativeItemNumber(lastView().item), numbers[line]);
    t_.press(aid::kPf3);
  }
  pressAt(aid::kPf11, kFirstListRow + 2);
  pressAt(aid::kPf11, kFirstListRow + 2);
  EXPECT_EQ(trimRight(message()), "RECORD DELETED. RRN 1000000005");
  std::vector<std::string> left;
  for (const auto& r : world_.records("EMPTYR")) left.push_back(r.data);
  EXPECT_EQ(left, (std::vector<std::string>{"RECORD 1", "RECORD 999999999", "RECORD 4294967295"}));
}

TEST_F(Navigation, CommandLineAmounts) {
  start();
  command("MAX", aid::kPf8);  // 16 saved: from the first, which is skipped
  EXPECT_EQ(items(), "   2-  17");
  command("M", aid::kPf7);
  EXPECT_EQ(items(), "   1-  16");
  // Leading blanks are accepted: 1 + 3 puts item 4 first. Seventeen items were saved before, so 18
  // and 19 are read from the file.
  command("  3", aid::kPf8);
  EXPECT_EQ(items(), "   4-  19");
  command("0", aid::kPf8);  // no record before the page: the page again
  EXPECT_EQ(items(), "   4-  19");
  EXPECT_EQ(message(), "");
  // Nineteen items are saved, so their last page starts at 4. As with MAX above, its first item is
  // skipped, which gives 5, and item 20 is read to fill the page.
  command("99999", aid::kPf8);  // past every saved item: the last page of them
  EXPECT_EQ(items(), "   5-  20");
  command("50", aid::kPf7);
  EXPECT_EQ(items(), "   1-  16");
  command("0", aid::kPf8);  // on the first page
  EXPECT_EQ(items(), "   1-  16");
  EXPECT_EQ(message(), "");
}

TEST_F(Navigation, CursorLineSetsThePageStep) {
  start();
  t_.press(aid::kPf8);
  t_.press(aid::kPf8);  // items 33-40, then everything read
  command("M", aid::kPf7);
  t_.press(aid::kPf8);
  t_.press(aid::kPf8, kFirstListRow + 4, 10);  // line 5 of page 17-32: item 21 first
  EXPECT_EQ(items(), "  21-  36");
  // The same row means different things to the two keys: PF8 puts the cursor's item first, PF7
  // puts it last. Item 25 as the last line gives 25 - 15 = 10 as the first.
  t_.press(aid::kPf7, kFirstListRow + 4, 10);  // item 25 becomes the last
  EXPECT_EQ(items(), "  10-  25");
  t_.press(aid::kPf4, 2, 13);  // a new list from the start
  EXPECT_EQ(items(), "   1-  16");
  // All 40 records had been saved by now. A count of 16 shows that PF4 started the queue again and
  // did not add to it.
  EXPECT_EQ(queueItems(), 16);
}

TEST_F(Navigation, SavedRecordThatHasGoneLeavesNoLine) {
  start();
  t_.press(aid::kPf8);
  {
    auto other = manager_->beginUnitOfWork();
    // ridfld takes a pointer and a size, so the key needs a named string that outlives the call;
    // key() returns a temporary.
    const std::string k = key(3);
    ASSERT_EQ(other->erase({.file = "CUSTK", .ridfld = {k.data(), k.size()}}), cics::Resp::Normal);
    other->commit();
  }
  command("M", aid::kPf7);
  EXPECT_EQ(keyOn(1), key(2));
  EXPECT_EQ(keyOn(2), key(4));  // not the next record twice
  EXPECT_EQ(keyOn(15), key(17));
  // The figures are item numbers, not a count of lines: sixteen lines span items 1 to 17 because
  // item 3 has no line.
  EXPECT_EQ(items(), "   1-  17");
  pressAt(aid::kPf11, kFirstListRow + 2);
  pressAt(aid::kPf11, kFirstListRow + 2);
  EXPECT_EQ(trimRight(message()), "RECORD DELETED. KEY " + key(4));
}

// Saved records deleted under a shown page, and the page built again in each way the list
// builds one: PF1 and PF11 act on the record the line under the cursor shows, and on a
// blank line on none.
TEST_F(Navigation, EveryLineOfAPageRebuiltAfterSavedRecordsWentActsOnTheRecordItShows) {
  withRecordViews();
  // Erases in the data set itself, outside the list's own session. The data set object goes out of
  // scope before the next key is pressed.
  const auto erase = [&](int first, int last) {
    files::DataSet data(world_.hostPath("CUSTK"), true);
    for (int n = first; n <= last; ++n) data.erase(key(n));
  };
  struct Way {
    const char* what;
    std::function<void()> rebuild;  // from the first page of a new list
  };
  // Each way leaves a page whose lines no longer run in step with the item numbers. In the page
  // back, for example, records 2 and 3 are gone, so the second line shows record 4.
  const Way ways[] = {
      {"character lines again after hex", [&] { t_.press(aid::kPf2); erase(3, 4); erase(9, 9); t_.press(aid::kPf2); }},
      {"hex triples", [&] { erase(2, 2); t_.press(aid::kPf2); }},
      {"back from the record view", [&] { pressAt(aid::kPf1, kFirstListRow); erase(3, 4); erase(16, 16); t_.press(aid::kEnter); }},
      {"back from the record view, every record from the page's first gone",
       [&] { t_.press(aid::kPf8); pressAt(aid::kPf1, kFirstListRow); erase(17, kRecords); t_.press(aid::kEnter); }},
      {"character lines again after hex, every record gone",
       [&] { t_.press(aid::kPf2); erase(1, kRecords); t_.press(aid::kPf2); }},
      {"a page back over saved records gone", [&] { t_.press(aid::kPf8); erase(2, 3); erase(10, 10); t_.press(aid::kPf7); }},
      {"a page on over saved records gone",
       [&] { t_.press(aid::kPf8); t_.press(aid::kPf7); erase(17, 18); erase(25, 25); t_.press(aid::kPf8); }},
  };
  const auto stored = [&] {
    std::vector<std::string> data;
    for (const files::Record& r : world_.records("CUSTK")) data.push_back(r.data);
    return data;
  };
  // Called twice for each row, so that the PF11 check starts from full data and a new list, not
  // from what the PF1 check left behind.
  const auto show = [&](const Way& way) {
    world_.add("CUSTK", sampleRecords(kRecords));
    start();
    way.rebuild();
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    for (int row = kFirstListRow; row < kFirstListRow + 16; ++row) {
      SCOPED_TRACE(row);
      show(way);
      const bool hex = t_.attributeAt(kFirstListRow, 3) == '9';
      // In hex mode a record takes three rows and its key can be read on the first. Row 9 is the
      // second row of the second triple: 9 - (9 - 5) % 3 = 8.
      const int recordRow = hex ? row - (row - kFirstListRow) % 3 : row;
      const std::string shown = trimRight(t_.line(recordRow).substr(3, 6));
      pressAt(aid::kPf1, row);
      if (shown.empty()) {
        EXPECT_EQ(message(), "CURSOR NOT POSITIONED AGAINST RECORD TO BE SHOWN") << t_.screenText();
      } else {
        EXPECT_TRUE(trimRight(t_.line(0)).starts_with("RECORD VIEW ITEM")) << t_.screenText();
        EXPECT_EQ(lastView().item, shown);
      }

      show(way);
      std::vector<std::string> left = stored();
      // An empty `shown` matches the first record here, as every string starts with it. The
      // blank-line case must therefore be tested before `record` is used.
      const auto record =
          std::find_if(left.begin(), left.end(), [&](const std::string& r) { return r.starts_with(shown); });
      pressAt(aid::kPf11, row);
      pressAt(aid::kPf11, row);
      if (shown.empty()) {
        EXPECT_EQ(message(), "CURSOR NOT POSITIONED AGAINST RECORD TO BE DELETED");
      } else if (record == left.end()) {
        EXPECT_EQ(status(), "NOTFND") << "a line of a record gone since the page was built";
      } else {
        EXPECT_EQ(message(), "RECORD DELETED. KEY " + shown);
        left.erase(record);
      }
      // Compares the whole file after each of the three outcomes, so a deletion of a neighbouring
      // record fails here even when the message was right.
      EXPECT_EQ(stored(), left);
    }
  }
}

TEST_F(Navigation, CommandsRefusedWithTheLineBright) {
  start();
  struct Case {
    const char* typed;
    std::uint8_t key;
    const char* message;
  };
  // The limits depend on the length and the key: six digits are refused with PF8, while 99999 is
  // accepted with PF8 in CommandLineAmounts and 32768 is too big for PF10.
  const Case cases[] = {
      {"1 2", aid::kPf8, "COMMAND UNRECOGNIZED"},
      {"max", aid::kPf7, "COMMAND UNRECOGNIZED"},
      {"MAX 1", aid::kPf10, "COMMAND UNRECOGNIZED"},
      {"123456", aid::kPf8, "INVALID COMMAND OR VALUE TOO BIG"},
      {"32768", aid::kPf10, "VALUE TOO BIG"},
  };
  for (const Case& c : cases) {
    command(c.typed, c.key);
    EXPECT_EQ(message(), c.message) << c.typed;
    EXPECT_EQ(t_.attributeAt(2, 13), 'I') << c.typed;
    // 173 is row 2, column 13 on an 80-column screen: 2 * 80 + 13, the start of the command line.
    EXPECT_EQ(t_.cursor(), 173);
    EXPECT_EQ(items(), "   1-  16");
    EXPECT_EQ(trimRight(t_.line(2).substr(13)), c.typed);
    // The refused text stays on the screen, so it is blanked over all 64 characters; otherwise the
    // tail of a longer command would follow a shorter one.
    t_.typeAt(2, 13, std::string(64, ' '));
  }
}

TEST_F(Navigation, Pf2SwitchesToHexTriplesAndBack) {
  // With both view programs absent, the PF1 further down has nothing to transfer to, and the test
  // can check that the list carries on afterwards.
  for (std::string_view view : {"RLENS3", "RLENSE"}) online::testing::makeAbsent(ts_.server(), view, ts_.workDirectory());
  for (bool relative : {false, true}) {
    start(relative);
    t_.press(aid::kPf2);
    // Five triples fill fifteen of the sixteen lines. A sixth would not fit, so the last line
    // stays blank.
    EXPECT_EQ(items(), "   1-   5");
    EXPECT_EQ(keyOn(0), key(1));
    // The two lines under the characters hold the high and low half of each byte. Key "000010" is
    // X'303030303130', which gives 333333 above 000010.
    EXPECT_EQ(listLine(1).substr(0, 6), "333333");
    EXPECT_EQ(listLine(2).substr(0, 6), "000010");
    EXPECT_EQ(keyOn(12), key(5));
    EXPECT_EQ(figure(12), relative ? "    5" : "   30");
    EXPECT_EQ(figure(13), "     ");
    EXPECT_EQ(trimRight(listLine(15)), "");
    EXPECT_EQ(t_.attributeAt(kFirstListRow, 3), '9');
    t_.press(aid::kPf1, kFirstListRow + 7, 10);  // PF1 without a view: reported
    t_.press(aid::kPf2);
    EXPECT_EQ(items(), "   1-  16");
    EXPECT_EQ(keyOn(15), key(16));
  }
}

TEST_F(Navigation, HorizontalScrollingAndTheTypedBytePosition) {
  start();
  t_.press(aid::kPf10);
  // PF10 moves on by the 64-byte width of the window, from byte 1 to byte 65. The last byte shown
  // is 100, where the longest record ends, not 128.
  EXPECT_EQ(header(4, 10, 5), "   65");
  EXPECT_EQ(header(4, 19, 5), "  100");
  EXPECT_EQ(trimRight(listLine(6)), sampleRecords(7).back().substr(64));  // the long record
  EXPECT_EQ(trimRight(listLine(0)), "");
  t_.press(aid::kPf10);
  EXPECT_EQ(message(), "LAST BYTE OF THE LONGEST RECORD ON THE SCREEN SHOWN");
  EXPECT_EQ(header(4, 10, 5), "   65");
  t_.press(aid::kPf9);
  EXPECT_EQ(header(4, 10, 5), "    1");
  // An amount is added to the current first byte: 1 + 5 = 6, the last digit of the key, followed
  // by "NAME-".
  command("5", aid::kPf10);
  EXPECT_EQ(listLine(0).substr(0, 6), "0NAME-");
  command("MAX", aid::kPf9);
  EXPECT_EQ(header(4, 10, 5), "    1");

  t_.typeAt(4, 10, "  7  ");
  // The typed position takes the place of the scroll: PF10 shows byte 7 itself and does not move a
  // window further. Blanks around the number are accepted.
  t_.press(aid::kPf10, 2, 13);
  EXPECT_EQ(listLine(0).substr(0, 6), "NAME-1");
  struct Case {
    const char* typed;
    const char* message;
  };
  for (const Case c : {Case{"A", "INVALID DATA FORMAT"}, Case{"1 2", "INVALID DATA FORMAT"},
                       Case{"101", "BYTE REQUESTED AFTER LAST BYTE OF THE LONGEST RECORD ON THE SCREEN"}}) {
    // The value is padded to the field's five columns so that nothing of the previous entry is
    // left behind it.
    t_.typeAt(4, 10, std::string(c.typed) + std::string(5 - std::string(c.typed).size(), ' '));
    // The byte position is checked before the key is acted on: PF8 with a bad value leaves the
    // page at 1-16. Cursor 330 is 4 * 80 + 10, the field itself.
    t_.press(aid::kPf8, 2, 13);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(t_.cursor(), 330);
    EXPECT_EQ(items(), "   1-  16");
  }

  start(true);  // relative records are all 40 bytes long
  t_.press(aid::kPf10);
  EXPECT_EQ(message(), "LAST BYTE OF THE LONGEST RECORD ON THE SCREEN SHOWN");
  // Column 3 holds the first byte of a line, so column 23 is byte 21. That byte becomes the first
  // shown, even though the whole record already fits the window.
  t_.press(aid::kPf10, kFirstListRow, 3 + 20);  // the byte under the cursor first
  EXPECT_EQ(header(4, 10, 5), "   21");
}

TEST_F(Navigation, Pf11TwiceDeletesTheRecordOfTheLine) {
  start();
  pressAt(aid::kPf11, kFirstListRow + 2);
  EXPECT_EQ(message(), "TO DELETE HIGHLITED RECORD - PF11. SCREEN WILL BE REFRESHED");
  EXPECT_EQ(t_.attributeAt(kFirstListRow + 2, 3), 'Z');
  t_.press(aid::kPf8, 2, 13);  // another key cancels
  pressAt(aid::kPf11, kFirstListRow + 2);  // the first step again, on item 19
  // A deletion needs two PF11 in a row on the same record. Moving from item 19 to item 20 only
  // moves the highlight, so two more presses lead to the loss of record 20 alone.
  pressAt(aid::kPf11, kFirstListRow + 3);  // another record: highlighted instead
  pressAt(aid::kPf11, kFirstListRow + 3);
  EXPECT_EQ(trimRight(message()), "RECORD DELETED. KEY " + key(20));
  EXPECT_EQ(world_.records("CUSTK").size(), static_cast<std::size_t>(kRecords - 1));
  EXPECT_EQ(items(), "   1-  16");  // the list starts afresh
  EXPECT_EQ(keyOn(15), key(16));

  pressAt(aid::kPf11, kMessageRow);  // below the records
  EXPECT_EQ(message(), "CURSOR NOT POSITIONED AGAINST RECORD TO BE DELETED");

  start(true);
  t_.press(aid::kPf2);
  pressAt(aid::kPf11, kFirstListRow + 4);  // second line of the second triple
  EXPECT_EQ(message(), "TO DELETE HIGHLITED HEX RECORD - PF11. SCREEN WILL BE REFRESHED");
  EXPECT_EQ(t_.attributeAt(kFirstListRow + 3, 3), 'Z');
  EXPECT_EQ(t_.attributeAt(kFirstListRow + 5, 3), 'Z');
  EXPECT_EQ(t_.attributeAt(kFirstListRow, 3), '/');
  // The second PF11 is on another row than the first but in the same triple. The record counts,
  // not the row, so this confirms the deletion.
  pressAt(aid::kPf11, kFirstListRow + 5);
  EXPECT_EQ(trimRight(message()), "RECORD DELETED. RRN     2");
  EXPECT_EQ(world_.records("CUSTR").size(), static_cast<std::size_t>(kRecords - 1));
  // Relative record numbers are not closed up after a deletion: the second line is now number 3. A
  // figure on this line also shows that the list is back in character mode, as in hex mode it
  // would be blank.
  EXPECT_EQ(figure(1), "    3");
}

TEST_F(Navigation, RecordDeletedElsewhereIsReportedNotReplaced) {
  start();
  pressAt(aid::kPf11, kFirstListRow + 1);
  {
    auto other = manager_->beginUnitOfWork();
    const std::string k = key(2);
    ASSERT_EQ(other->erase({.file = "CUSTK", .ridfld = {k.data(), k.size()}}), cics::Resp::Normal);
    other->commit();
  }
  // The record marked for deletion has gone in the meantime. The count of 39 below shows that
  // record 3, the next one, was not deleted in its place.
  pressAt(aid::kPf11, kFirstListRow + 1);
  EXPECT_EQ(status(), "NOTFND");
  EXPECT_EQ(world_.records("CUSTK").size(), static_cast<std::size_t>(kRecords - 1));
  t_.press(aid::kEnter);
  pressAt(aid::kPf11, kFirstListRow + 1);  // the first step again, not a deletion
  EXPECT_EQ(world_.records("CUSTK").size(), static_cast<std::size_t>(kRecords - 1));
}

TEST_F(Navigation, PageComesBackAfterTheRecordView) {
  withRecordViews();
  start();
  t_.press(aid::kPf8);
  t_.press(aid::kPf2);
  // The cursor may be on any row of the triple. Rows +3 to +5 belong to item 18, and the exact row
  // and column must come back after the view.
  pressAt(aid::kPf1, kFirstListRow + 4, 20);  // the second triple: item 18
  EXPECT_EQ(trimRight(t_.line(0)), "RECORD VIEW ITEM 18");
  t_.press(aid::kPf3);
  EXPECT_EQ(items(), "  17-  21");
  EXPECT_EQ(keyOn(3), key(18));
  EXPECT_EQ(t_.cursor(), (kFirstListRow + 4) * 80 + 20);
}

TEST_F(Navigation, RecordThatNoLongerQualifiesLeavesNoLineAndNoDrift) {
  withRecordViews();
  online::SessionCommareaCopy area = keySequencedArea();
  setCondition(area, 1, 'C', "NAME", 7, "EQ");
  enterList(area);
  pressAt(aid::kPf1, kFirstListRow + 1);  // item 2 to the view, which the user changes
  {
    auto other = manager_->beginUnitOfWork();
    std::string k = key(2), record(100, ' ');
    // Goes in as the size of the buffer and comes back as the record's own length, which the
    // rewrite then uses so that the record is not padded to 100 bytes.
    int length = 100;
    ASSERT_EQ(other->read({.file = "CUSTK", .into = {record.data(), record.size()}, .length = &length,
                           .ridfld = {k.data(), k.size()}, .update = true}),
              cics::Resp::Normal);
    // Offset 6 is byte 7, where the condition compares "NAME". The six key bytes before it stay as
    // they were, as the rewrite must find the same key.
    record.replace(6, 4, "GONE");
    ASSERT_EQ(other->rewrite({.file = "CUSTK", .from = {record.data(), static_cast<std::size_t>(length)}, .length = length}),
              cics::Resp::Normal);
    other->commit();
  }
  t_.press(aid::kPf3);
  EXPECT_EQ(message(), "RECORD NOT SATISFYING CONDITIONS SPECIFIED REMOVED. PRESS PF4 TO REFRESH");
  EXPECT_EQ(keyOn(1), key(3));
  EXPECT_EQ(items(), "   1-  16");  // the page stops at the saved items
  // Record 17 is not read in to fill the gap: sixteen items less the removed one leave fifteen
  // lines.
  EXPECT_EQ(trimRight(listLine(15)), "");
  pressAt(aid::kPf1, kFirstListRow + 1);  // the line now shows item 3
  EXPECT_EQ(lastView().item, key(3));
  t_.press(aid::kPf3);
  // Row +14 is the last line with a record. With item 2 gone it shows record 16, where plain
  // counting would give 15.
  pressAt(aid::kPf11, kFirstListRow + 14);
  pressAt(aid::kPf11, kFirstListRow + 14);
  EXPECT_EQ(trimRight(message()), "RECORD DELETED. KEY " + key(16));
}

TEST_F(Navigation, QueueThatRefusesAnItemEndsThePageWithoutDrift) {
  withRecordViews();
  start();
  // Fill the terminal's queue up to one item short of its limit.
  const std::string filler = "FILLER";
  int item = 0;
  while (queueItems() < cics::TempStorage::kMaxItems - 1)
    ASSERT_EQ(ts_.server().tempStorage().writeq({.queue = "RLQ1" + t_.id(), .from = filler, .length = 6, .item = &item}),
              cics::Resp::Normal);
  // One place is left in the queue. Record 17 takes it and record 18 is refused, so the page ends
  // after a single line.
  t_.press(aid::kPf8);
  EXPECT_EQ(status(), "NOSPACE");
  EXPECT_EQ(keyOn(0), key(17));
  EXPECT_EQ(trimRight(listLine(1)), "");
  // Filler items now lie in the queue between item 16 and this record's item, and PF1 must still
  // hand the view the item of record 17.
  pressAt(aid::kPf1, kFirstListRow);
  EXPECT_EQ(lastView().item, key(17));
}

TEST_F(Navigation, LongListsSuggestStartingAgain) {
  std::vector<std::string> more;
  // The number keeps five digits from 10001 to 10160, so each key is six bytes long and the keys
  // are already in ascending order.
  for (int n = 1; n <= 160; ++n) more.push_back("9" + std::to_string(10000 + n) + "MORE");
  world_.add("CUSTK", more);
  start();
  // Eight presses lead to page 9, with 9 * 16 = 144 records listed and no note yet. The tenth page
  // brings 160 and the note.
  for (int page = 2; page <= 9; ++page) t_.press(aid::kPf8, 2, 13);
  EXPECT_EQ(header(3, 35, 4), " 144");
  EXPECT_EQ(status(), "");
  t_.press(aid::kPf8, 2, 13);
  EXPECT_EQ(header(3, 35, 4), " 160");
  EXPECT_EQ(status(), "NOTE THE KEY OF THE LAST RECORD RETRIEVED, START AGAIN TO PREVENT OVERHEAD");
}

}  // namespace
}  // namespace recordlist::testing
