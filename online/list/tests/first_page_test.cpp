// The record list's first screen, its exits and the hand-over to the record view, on the
// scripted terminal over data sets of both organisations.
#include <filesystem>

#include "conditions.h"
#include "list_fixture.h"
#include "locator_queue.h"

namespace recordlist::testing {
namespace {

using server::testing::trimRight;

// Fields of the key-sequenced selection screen.
constexpr int kReadLimit = bms::at(9, 29), kString1 = bms::at(11, 34), kOperator1 = bms::at(12, 23),
              kStart1 = bms::at(12, 48), kMessage1Row = 21, kMessage2Row = 22;

class FirstPage : public ListTest {
 protected:
  FirstPage() {
    world_.add("CUSTK", sampleRecords(40));
    std::vector<std::string> relative;
    for (const std::string& r : sampleRecords(40)) relative.push_back(r.substr(0, 40));
    world_.add("CUSTR", relative);
  }
  // The real menu and selection screen carry the road to the list.
  void realMenuAnd(std::string_view selection) {
    for (std::string_view program : {std::string_view("RLENS0"), selection})
      ts_.server().defineProgram(program, std::filesystem::path(RECLENS_PROGRAM_DIR) / (std::string(program) + ".DLL"));
  }
  // On a clear screen: the menu, `file` on it, PF1: the file's selection screen.
  void openSelection(std::string_view file) {
    t_.clear();
    t_.type("RLNS");
    t_.press(aid::kEnter);
    t_.typeAt(4, 24, file);
    t_.press(aid::kPf1);
  }
  // Types over a whole field: the text, then blanks.
  void fill(int position, std::string text, std::size_t width) {
    text.resize(width, ' ');
    ASSERT_TRUE(t_.typeAt(position / 80, position % 80, text)) << position;
  }
  // A read limit and a condition no record meets, then PF1.
  void listNobody(const std::string& limit) {
    fill(kReadLimit, limit, 5);
    fill(kString1, "NOBODY", 40);
    fill(kOperator1, "EQ", 2);
    fill(kStart1, "7", 5);
    t_.press(aid::kPf1);
  }
  std::string messageLine(int row) const { return trimRight(t_.line(row).substr(1)); }
};

TEST_F(FirstPage, ShowsSixteenRecordsWithTheHeaderFigures) {
  enterList(keySequencedArea());
  const std::vector<std::string> records = sampleRecords(40);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(trimRight(listLine(k)), records[static_cast<std::size_t>(k)].substr(0, 64)) << k;
    EXPECT_EQ(figure(k), k % 7 == 6 ? "  100" : "   30");
  }
  EXPECT_EQ(header(3, 7, 8), "CUSTK   ");
  EXPECT_EQ(header(3, 22, 4), "  16");  // records read
  EXPECT_EQ(header(3, 35, 4), "  16");  // records listed
  EXPECT_EQ(header(3, 47, 4), "   1");
  EXPECT_EQ(header(3, 54, 4), "  16");
  EXPECT_EQ(header(4, 10, 5), "    1");  // byte position
  EXPECT_EQ(header(4, 19, 5), "   64");  // last byte shown
  EXPECT_EQ(header(4, 35, 5), "    1");  // key position
  EXPECT_EQ(header(4, 50, 5), "    6");  // key length
  EXPECT_EQ(t_.line(23).substr(1, 20), "PF: 1-SINGLE    2-HE");
  EXPECT_EQ(t_.cursor(), 173);
  EXPECT_EQ(queueItems(), 16);
  EXPECT_EQ(queueItem(16), "000160");
  EXPECT_EQ(message(), "");
}

TEST_F(FirstPage, RelativeRecordsShowTheirNumbersAndTheRecordLength) {
  enterList(relativeArea(), true);
  // Bytes beyond a stored record are binary zeros and show as '.'.
  EXPECT_EQ(trimRight(listLine(0)), "000010NAME-1mnopqrstuvwxyzabcd..........");
  EXPECT_EQ(figure(0), "    1");
  EXPECT_EQ(figure(15), "   16");
  EXPECT_EQ(header(4, 35, 5), "   40");  // record length
  EXPECT_EQ(header(4, 19, 5), "   40");  // every record counts as the maximum length
  EXPECT_EQ(queueItems(), 16);
  EXPECT_EQ(queueItem(3), std::string("\x00\x00\x00\x00\x00\x3F", 6));  // 11 digits, sign X'F'
}

TEST_F(FirstPage, ReadLimitEndsTheListWithTheMarker) {
  for (bool relative : {false, true}) {
    online::SessionCommareaCopy area = relative ? relativeArea() : keySequencedArea();
    area.setText(SessionCommarea::kReadLimit, "00005");
    enterList(area, relative);
    EXPECT_NE(trimRight(listLine(4)), "");
    EXPECT_EQ(listLine(5), std::string(15, ' ') + "** LIMIT OF RECORDS TO BE READ REACHED **" + std::string(8, ' '));
    EXPECT_EQ(figure(5), "     ");
    EXPECT_EQ(header(3, 22, 4), "   5");
    EXPECT_EQ(header(3, 54, 4), "   5");
  }
}

TEST_F(FirstPage, ListsOnlyRecordsThatPassTheConditions) {
  online::SessionCommareaCopy area = keySequencedArea();
  setCondition(area, 1, 'C', "NAME-3", 7, "EQ", "OR ");
  setCondition(area, 2, 'X', "3130", 12, "EQ");  // the digits "10" after "NAME-"
  enterList(area);
  EXPECT_EQ(listLine(0).substr(0, 12), "000030NAME-3");
  EXPECT_EQ(listLine(1).substr(0, 13), "000100NAME-10");
  EXPECT_EQ(listLine(2).substr(0, 13), "000300NAME-30");
  EXPECT_EQ(listLine(3).substr(0, 13), "000310NAME-31");
  EXPECT_EQ(trimRight(listLine(12)), "");
  EXPECT_EQ(header(3, 22, 4), "  40");
  EXPECT_EQ(header(3, 35, 4), "  12");
  EXPECT_EQ(message(), "END OF FILE");
  EXPECT_EQ(queueItem(2), "000100");
}

TEST_F(FirstPage, KeyConditionGivesTheStartKeyAndEndsTheBrowse) {
  online::SessionCommareaCopy area = keySequencedArea();
  setCondition(area, 1, 'C', "000200", 1, "GE");
  setCondition(area, 2, 'C', "000250", 1, "LE");
  enterList(area);
  EXPECT_EQ(listLine(0).substr(0, 6), "000200");
  EXPECT_EQ(listLine(5).substr(0, 6), "000250");
  EXPECT_EQ(trimRight(listLine(6)), "");
  // Read from 000200 on; the record after 000250 ended the browse.
  EXPECT_EQ(header(3, 22, 4), "   7");
  EXPECT_EQ(message(), "NO MORE RECORDS IN THE FILE TO SATISFY CONDITIONS SPECIFIED");
}

// The key pre-test turns a record away, or ends the browse, only where the record test
// would turn the record away too: a key condition longer than the key, or one of hex digits
// that may also hold from the low half of its first byte, is left to the record test where
// the key's bytes cannot decide it.
TEST_F(FirstPage, AKeyConditionListsEveryRecordTheRecordTestSelects) {
  const std::vector<std::string> records = {"AA5 REC", "AB9 REC", "AC0 REC", "AD1 REC"};
  world_.add("KEY2", records);
  struct Case {
    char type;
    std::string value;
    std::string op;
    std::string value2 = {};  // a second key condition, joined by AND
    std::string op2 = {};
  };
  const Case cases[] = {
      {'C', "AB5", "GT"},  {'C', "AB5", "NE"},  {'C', "AB95", "LT"}, {'C', "AB9 ", "LE"},
      {'C', "AB9", "EQ"},  {'C', "AB5", "GE"},  {'C', "AB", "GT"},   {'C', "AC", "LT"},
      {'X', "1423", "EQ"},  // "AB9" holds the digits 414239: 1423 from the low half of "A"
      {'X', "41423", "GT"},
      {'C', "AB5", "GE", "AC05", "LE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + " " + c.value + " " + c.op + " " + c.value2 + " " + c.op2);
    online::SessionCommareaCopy area = keySequencedArea("KEY2");
    area.setText(SessionCommarea::kKeyLength, "002");
    area.setText(SessionCommarea::kMaxRecordLength, "00020");
    setCondition(area, 1, c.type, c.value, 1, c.op);
    Selection selection{{ConditionInput{c.type, static_cast<int>(c.value.size()), c.value, 1, c.op}}, {"AND", "AND"}};
    if (!c.value2.empty()) {
      setCondition(area, 2, 'C', c.value2, 1, c.op2);
      selection.conditions[1] = {'C', static_cast<int>(c.value2.size()), c.value2, 1, c.op2};
    }
    const Preparation prepared = prepareConditions(selection, 1, 2, true);
    std::vector<std::string> expected;
    for (const std::string& r : records)
      if (conditionsHold(selection, testRecordConditions(selection, prepared.prepared, r))) expected.push_back(r);
    ASSERT_FALSE(expected.empty());

    enterList(area);
    std::vector<std::string> listed;
    for (int k = 0; k < 16 && !trimRight(listLine(k)).empty(); ++k) listed.push_back(trimRight(listLine(k)));
    EXPECT_EQ(listed, expected);
  }
}

TEST_F(FirstPage, ListsThatCannotBeShownGoBackWithTheirReason) {
  struct Case {
    const char* what;
    online::SessionCommareaCopy area;
    bool relative;
    int reason;
  };
  online::SessionCommareaCopy pastTheEnd = keySequencedArea();
  pastTheEnd.setText(SessionCommarea::kStartKey, "999999");
  online::SessionCommareaCopy conditionPastTheEnd = keySequencedArea();
  setCondition(conditionPastTheEnd, 1, 'C', "Z", 7, "EQ");
  setCondition(conditionPastTheEnd, 2, 'C', "999999", 1, "GE");
  online::SessionCommareaCopy relativePastTheEnd = relativeArea();
  relativePastTheEnd.setText(SessionCommarea::kStartRecordNumber, "00041");
  online::SessionCommareaCopy limitUsedUp = keySequencedArea();
  limitUsedUp.setText(SessionCommarea::kReadLimit, "00003");
  setCondition(limitUsedUp, 1, 'C', "NAME-9", 7, "EQ");
  online::SessionCommareaCopy noneQualify = relativeArea();
  setCondition(noneQualify, 1, 'C', "NOBODY", 7, "EQ");
  // Key-condition choices left in the area by an earlier list do not carry over.
  online::SessionCommareaCopy staleKeyCondition = pastTheEnd;
  staleKeyCondition.setFlag(SessionCommarea::kLowKeyCondition, '1');
  staleKeyCondition.setFlag(SessionCommarea::kHighKeyCondition, '1');
  setCondition(staleKeyCondition, 1, 'C', "Z", 7, "NE");
  online::SessionCommareaCopy keyEnds = keySequencedArea();
  setCondition(keyEnds, 1, 'C', "000005", 1, "LT");
  const Case cases[] = {
      {"empty key-sequenced file", keySequencedArea("EMPTYK"), false, 13},
      {"empty relative-record file", relativeArea("EMPTYR"), true, 20},
      {"start key past the end", pastTheEnd, false, 12},
      {"key condition past the end", conditionPastTheEnd, false, 61},
      {"start number past the end", relativePastTheEnd, true, 12},
      {"read limit used up", limitUsedUp, false, 78},
      {"end of file", noneQualify, true, 79},
      {"key condition ended the browse", keyEnds, false, 77},
      {"key condition of an earlier list", staleKeyCondition, false, 12},
  };
  for (const Case& c : cases) {
    enterList(c.area, c.relative);
    const std::string target = c.relative ? "RLENSC" : "RLENS1";
    const std::string area = enteredArea(target);
    EXPECT_EQ(numberIn(area, SessionCommarea::kReturnReason), c.reason)
        << c.what;
    EXPECT_EQ(fieldOf(area, SessionCommarea::kLowKeyCondition), " ") << c.what;
    EXPECT_EQ(fieldOf(area, SessionCommarea::kHighKeyCondition), " ") << c.what;
    EXPECT_EQ(queueItems(), 0) << c.what;
  }
}

TEST_F(FirstPage, UndefinedKeysAndTheExits) {
  online::SessionCommareaCopy area = keySequencedArea();
  area.setText(SessionCommarea::kStartKey, "000100");
  area.setText(SessionCommarea::kSelectionText[0], "\"XXXX\" 7 NE");
  setCondition(area, 1, 'C', "XXXX", 7, "NE");
  enterList(area);
  EXPECT_EQ(listLine(0).substr(0, 6), "000100");
  for (std::uint8_t key : {aid::kEnter, aid::kPf5, aid::kPf12, aid::kPa1}) {
    t_.press(key);
    EXPECT_EQ(message(), "PRESSED KEY NOT DEFINED");
    EXPECT_EQ(t_.cursor(), 173);
    EXPECT_EQ(listLine(0).substr(0, 6), "000100");  // the page stands as it was
    EXPECT_EQ(header(4, 10, 5), "    1");
  }
  t_.press(aid::kPf3);
  const std::string back = enteredArea("RLENS1");
  EXPECT_EQ(fieldOf(back, SessionCommarea::kStartKey).substr(0, 6), "000100");
  EXPECT_EQ(fieldOf(back, SessionCommarea::kScreenTag), "RLMAPM2 ");
  EXPECT_EQ(fieldOf(back, SessionCommarea::kSelectionText[0]).substr(0, 11), "\"XXXX\" 7 NE");
  EXPECT_EQ(fieldOf(back, SessionCommarea::kConditionValue[0]).substr(0, 4), "XXXX");
  EXPECT_EQ(numberIn(back, SessionCommarea::kReturnReason), 0);
  EXPECT_EQ(queueItems(), 0);

  area.setFlag(SessionCommarea::kSessionMode, 'D');
  enterList(area);
  EXPECT_EQ(queueItems(), 16);
  t_.clear();
  EXPECT_EQ(standIns_.last()->program, "RLENSA");
  EXPECT_EQ(queueItems(), 0);
  enterList(keySequencedArea());
  t_.clear();
  EXPECT_EQ(standIns_.last()->program, "RLENS0");
}

TEST_F(FirstPage, RelativeListGoesBackToTheScreenItCameFrom) {
  online::SessionCommareaCopy area = relativeArea();
  enterList(area, true);
  t_.press(aid::kPf3);
  EXPECT_EQ(standIns_.last()->program, "RLENSC");
  area.setFlag(SessionCommarea::kRelativePathFlag, ' ');
  enterList(area, true);
  t_.press(aid::kPf3);
  EXPECT_EQ(standIns_.last()->program, "RLENS1");
}

TEST_F(FirstPage, Pf1HandsTheLineUnderTheCursorToTheRecordView) {
  withRecordViews();
  struct Case {
    int row;        // from 0
    int item;
  };
  for (bool relative : {false, true}) {
    for (const Case c : {Case{8, 4}, Case{2, 1}, Case{22, 16}}) {
      enterList(relative ? relativeArea() : keySequencedArea(), relative);
      pressAt(aid::kPf1, c.row);
      EXPECT_EQ(trimRight(t_.line(0)), "RECORD VIEW ITEM " + std::to_string(c.item));
      const ViewEntry v = lastView();
      EXPECT_EQ(v.program, relative ? "RLENSE" : "RLENS3");
      EXPECT_EQ(v.item, relative ? relativeItem(c.item) : sampleRecords(40)[static_cast<std::size_t>(c.item - 1)].substr(0, 6));
    }
  }
  // Back from the view, the same page with the cursor where the user left it.
  enterList(keySequencedArea());
  pressAt(aid::kPf1, 8, 20);
  t_.press(aid::kPf3);
  EXPECT_EQ(listLine(0).substr(0, 6), "000010");
  EXPECT_EQ(listLine(15).substr(0, 6), "000160");
  EXPECT_EQ(t_.cursor(), 8 * 80 + 20);
  EXPECT_EQ(queueItems(), 16);
}

TEST_F(FirstPage, MissingRecordViewIsReportedAndTheListGoesOn) {
  online::testing::makeAbsent(ts_.server(), "RLENS3", ts_.workDirectory());
  enterList(keySequencedArea());
  pressAt(aid::kPf1, 6);
  EXPECT_EQ(message(), "PROGRAM RLENS3 NOT AVAILABLE");
  EXPECT_EQ(listLine(0).substr(0, 6), "000010");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "PRESSED KEY NOT DEFINED");
  EXPECT_EQ(listLine(0).substr(0, 6), "000010");
}

TEST_F(FirstPage, FailedTransferBackEndsTheNextTask) {
  online::testing::makeAbsent(ts_.server(), "RLENS1", ts_.workDirectory());
  online::SessionCommareaCopy area = keySequencedArea();
  enterList(area);
  t_.press(aid::kPf3);
  EXPECT_EQ(message(), "PROGRAM RLENS1 NOT AVAILABLE. PRESS ANY KEY TO EXIT");
  t_.press(aid::kEnter);
  EXPECT_EQ(trimRight(t_.line(0)), "TASK TERMINATED. CHECK PROGRAM 'RLENS1'");
  EXPECT_EQ(queueItems(), 0);

  enterList(keySequencedArea());
  t_.press(aid::kPf3);
  t_.clear();  // CLEAR still leaves for the menu
  EXPECT_EQ(standIns_.last()->program, "RLENS0");

  // Deleting the only record that qualifies leaves no list to show: the screen tells of
  // the failed way back, not of the deletion.
  world_.add("EMPTYK", {"000001ONLY", "000002OTHER"});
  area = keySequencedArea("EMPTYK");
  setCondition(area, 1, 'C', "ONLY", 7, "EQ");
  enterList(area);
  pressAt(aid::kPf11, kFirstListRow);
  pressAt(aid::kPf11, kFirstListRow);
  EXPECT_EQ(world_.records("EMPTYK").size(), 1u);
  EXPECT_EQ(message(), "PROGRAM RLENS1 NOT AVAILABLE. PRESS ANY KEY TO EXIT");
}

// The road through the real menu and selection screen: the reason the list gives back
// becomes the selection screen's message, beside the inputs as they were typed.
TEST_F(FirstPage, ReadLimitUsedUpIsToldOnTheSelectionScreen) {
  realMenuAnd("RLENS1");
  openSelection("CUSTK");
  listNobody("3");
  EXPECT_EQ(messageLine(kMessage2Row), "NO RECORDS FOUND FOR LIMIT TO BE READ") << t_.screenText();
  EXPECT_EQ(t_.cursor(), kReadLimit);
  EXPECT_EQ(trimRight(t_.line(kString1 / 80).substr(kString1 % 80, 40)), "NOBODY");
  EXPECT_EQ(queueItems(), 0);
}

// A blank or zero read limit lets the list read up to 99999 records; the selection screen
// it goes back to shows the limit as the user left it.
TEST_F(FirstPage, ANoLimitReadLimitComesBackAsTyped) {
  realMenuAnd("RLENS1");
  for (std::string limit : {"", "0"}) {
    SCOPED_TRACE("limit '" + limit + "'");
    openSelection("CUSTK");
    listNobody(limit);
    EXPECT_EQ(messageLine(kMessage2Row), "NO RECORDS FOUND FOR CONDITIONS SPECIFIED");
    EXPECT_EQ(t_.line(kReadLimit / 80).substr(kReadLimit % 80, 5), "    0");
    t_.press(aid::kPf3);  // the menu
    t_.press(aid::kPf3);  // the session ends
  }
}

// The selection screen's browse test and the list's own browse run in one task: an empty
// relative-record file is told as empty, not as a browse still open.
TEST_F(FirstPage, AnEmptyRelativeRecordFileIsToldOnItsSelectionScreen) {
  realMenuAnd("RLENSC");
  openSelection("EMPTYR");
  ASSERT_NE(t_.line(0).find("RELATIVE-RECORD FILE SELECTION"), std::string::npos) << t_.screenText();
  t_.press(aid::kPf1);
  EXPECT_NE(t_.line(0).find("RELATIVE-RECORD FILE SELECTION"), std::string::npos) << t_.screenText();
  EXPECT_EQ(messageLine(kMessage1Row), "ERROR CONDITION");
  EXPECT_EQ(messageLine(kMessage2Row), "ENDFILE");
  EXPECT_EQ(queueItems(), 0);
}

TEST_F(FirstPage, RecordsLongerThanTheLengthAreShownAsFarAsRead) {
  for (bool relative : {false, true}) {
    online::SessionCommareaCopy area = relative ? relativeArea() : keySequencedArea();
    area.setText(SessionCommarea::kMaxRecordLength, "00020");
    enterList(area, relative);
    EXPECT_EQ(trimRight(listLine(0)), "000010NAME-1mnopqrst");
    EXPECT_EQ(trimRight(listLine(15)).size(), 20u);
    EXPECT_EQ(header(4, 19, 5), "   20");
    EXPECT_EQ(queueItems(), 16);
  }
}

}  // namespace
}  // namespace recordlist::testing
