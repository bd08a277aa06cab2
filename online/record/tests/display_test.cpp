// The record view's frame, page display and scrolling on the scripted terminal, over data
// sets of both organisations.
#include "view_fixture.h"

namespace recordview::testing {
namespace {

using server::testing::trimRight;

class Display : public ViewTest {};

// Typing either transaction on a cleared screen starts the view with no commarea, so it has no
// record to show. Both must answer with the same text.
TEST_F(Display, WithoutACommareaTheViewTellsHowToStart) {
  for (std::string_view transid : {"RL03", "RL0E"}) {
    t_.clear();
    t_.type(transid);
    t_.press(aid::kEnter);
    EXPECT_EQ(trimRight(t_.line(0)), "START 'RECLENS' WITH TRANSACTION 'RLNS'") << transid;
  }
}

// The 100 bytes fill one line of 64 and 36 columns of the next, which leaves 28 blanks. Labels are
// offsets from 0, one less than the byte positions used in scrolling, and a line without data has
// a blank label.
TEST_F(Display, FirstPageInCharacterForm) {
  const std::string record = keyed(100);
  for (bool relative : {false, true}) {
    enterEither(relative, record);
    EXPECT_EQ(line(0), record.substr(0, 64));
    EXPECT_EQ(line(1), record.substr(64) + std::string(28, ' '));
    EXPECT_EQ(trimRight(line(2)), "");
    EXPECT_EQ(label(0), "    0");
    EXPECT_EQ(label(1), "   64");
    EXPECT_EQ(label(2), "     ");
    EXPECT_EQ(header(3, 6, 8), relative ? "CUSTR   " : "CUSTK   ");
    EXPECT_EQ(header(3, 24, 5), "  100");
    EXPECT_EQ(header(3, 39, 5), relative ? "    4" : "    3");  // the RRN, or the key position
    if (!relative) {
      EXPECT_EQ(header(3, 54, 5), "    6");
    }
    EXPECT_EQ(header(4, 3, 64), "----+----1----+----2----+----3----+----4----+----5----+----6----");
    EXPECT_EQ(header(1, 1, 4), relative ? "RL0E" : "RL03");
    EXPECT_EQ(trimRight(t_.line(23).substr(1)),
              "PF: ENTER-UPDATE    1-MAP   2-HEX/CHAR    3-EXIT    5-FIND   7/8-DOWN/UP");
    EXPECT_EQ(t_.cursor(), kCommandPosition);
    EXPECT_EQ(queueItems("RLQ1"), 1) << "the list's queue stays";
  }
}

TEST_F(Display, HexFormShowsTriplesAndTheListsFormIsTakenOver) {
  std::string record = keyed(100);
  record[69] = '\0';
  record[70] = '\xFF';
  record[71] = 'A';
  for (bool relative : {false, true}) {
    enterEither(relative, record, 'X');
    EXPECT_EQ(line(0), record.substr(0, 64));
    EXPECT_EQ(line(1).substr(0, 3), "443");  // "AB0": high digits
    EXPECT_EQ(line(2).substr(0, 3), "120");
    EXPECT_EQ(line(3).substr(5, 3), "..A");
    EXPECT_EQ(line(4).substr(5, 3), "0F4");
    EXPECT_EQ(line(5).substr(5, 3), "0F1");
    EXPECT_EQ(label(0), "    0");
    EXPECT_EQ(label(1), "     ");
    EXPECT_EQ(label(3), "   64");
    EXPECT_EQ(trimRight(line(6)), "");
    EXPECT_EQ(lineAttribute(0), 'Z') << "a character line of a triple is protected";
    EXPECT_EQ(lineAttribute(1), 'A');
  }
}

TEST_F(Display, Pf2SwitchesTheFormAtTheSamePageStart) {
  const std::string record = keyed(1000);
  enterKeySequenced(record);
  EXPECT_EQ(line(14), record.substr(896, 64));
  EXPECT_EQ(label(14), "  896");
  t_.press(aid::kPf2);
  EXPECT_EQ(line(12), record.substr(256, 64));
  EXPECT_EQ(label(12), "  256");
  EXPECT_EQ(label(13), "     ");
  EXPECT_EQ(t_.cursor(), kCommandPosition);
  t_.press(aid::kPf2);
  EXPECT_EQ(line(14), record.substr(896, 64));
  EXPECT_EQ(lineAttribute(0), 'A');
}

// The steps run in order, each from the page the one before it left, so inserting or moving one
// changes what the later ones expect. The 1000 bytes make 15 full lines and a last one of 40
// bytes, at offset 960.
TEST_F(Display, ScrollingThroughARecordOf1000Bytes) {
  const std::string record = keyed(1000);
  struct Step {
    std::uint8_t key;
    int row;  // of the cursor, from 0; 2: the command line
    std::string_view command;
    int firstLabel;      // of the page shown
    int lines;           // character lines it shows
    std::string_view message;
  };
  // Worked from the table: PF8 on row 9 is the fifth line, 1 + 4 * 64 = 257, label 256. "20" would
  // reach byte 1281 and stops at 961. "MAX" gives 65, so that the page of 15 lines ends with the
  // last byte.
  const Step steps[] = {
      {aid::kPf8, 2, "", 960, 1, ""},
      {aid::kPf8, 2, "", 960, 1, "NO MORE - LAST BYTE SHOWN"},
      {aid::kPf7, 2, "", 0, 15, ""},
      {aid::kPf8, 9, "", 256, 12, ""},  // line 5 to the top
      {aid::kPf7, 9, "", 0, 15, ""},
      {aid::kPf8, 2, "3", 192, 13, ""},
      {aid::kPf7, 2, "5", 0, 15, ""},
      {aid::kPf8, 2, "20", 960, 1, ""},
      {aid::kPf8, 2, "MAX", 64, 15, ""},
      {aid::kPf7, 2, "M", 0, 15, ""},
      {aid::kPf8, 2, "   0012", 768, 4, ""},  // left-justified before it is read
      {aid::kPf8, 5, "", 768, 4, ""},  // the cursor on the first line: the same page
      {aid::kPf8, 12, "", 768, 4, "NO MORE - LAST BYTE SHOWN"},  // below the last line shown
      {aid::kPf7, 12, "", 0, 15, ""},
  };
  enterKeySequenced(record);
  for (const Step& s : steps) {
    // The low four bits of the PF7 and PF8 codes are 7 and 8, which makes the key readable in a
    // failure trace.
    SCOPED_TRACE(std::string(1, static_cast<char>('0' + (s.key & 0xF))) + " row " + std::to_string(s.row) +
                 " '" + std::string(s.command) + "'");
    if (!s.command.empty()) t_.typeAt(kCommandRow, 13, s.command);
    t_.press(s.key, s.row, s.row == kCommandRow ? 13 : 10);
    const std::size_t first = static_cast<std::size_t>(s.firstLabel);
    EXPECT_EQ(std::stoi(label(0)), s.firstLabel);
    EXPECT_EQ(line(0), record.substr(first, 64) + std::string(64 - record.substr(first, 64).size(), ' '));
    // Together with the blank line checked next, this fixes the number of lines shown. A page of
    // 15 has no line after it to look at.
    EXPECT_NE(trimRight(line(s.lines - 1)), "");
    if (s.lines < 15) {
      EXPECT_EQ(trimRight(line(s.lines)), "");
    }
    EXPECT_EQ(message(), s.message);
    EXPECT_EQ(command(), "") << "an accepted command is cleared";
  }
}

// A page is five triples, 320 bytes. Row 12 from 0 is row 13 from 1, a digit row that counts as
// row 12, so the triple is (12 - 6) / 3 = 2 from 0 and the page starts at byte 129. "MAX" gives
// (1000 - 320) / 64 = 10, plus 1, so byte 705.
TEST_F(Display, ScrollingInHexFormCountsTriples) {
  const std::string record = keyed(1000);
  enterRelative(3, record, 'X');
  struct Step { std::uint8_t key; int row; std::string_view command; int firstLabel; };
  const Step steps[] = {
      {aid::kPf8, 2, "", 320},
      {aid::kPf7, 2, "", 0},
      {aid::kPf8, 12, "", 128},  // triple 3 (its high-digit row) to the top
      {aid::kPf7, 12, "", 0},    // ...and back to the bottom
      {aid::kPf8, 17, "", 256},  // triple 5
      {aid::kPf8, 2, "MAX", 704},
  };
  for (const Step& s : steps) {
    if (!s.command.empty()) t_.typeAt(kCommandRow, 13, s.command);
    t_.press(s.key, s.row, s.row == kCommandRow ? 13 : 10);
    EXPECT_EQ(std::stoi(label(0)), s.firstLabel) << "row " << s.row << " " << s.command;
  }
}

// The digits are checked before the length. "1 2" and "MAXI" fail the first check, while "123456"
// and "12   X" pass it and fail on their sixth character.
TEST_F(Display, AmountsThatAreNotNumbersAreRefusedOnTheScreen) {
  struct Case { std::string_view command, message; };
  const Case cases[] = {
      {"1 2", "COMMAND UNRECOGNIZED"},
      {"MAXI", "COMMAND UNRECOGNIZED"},
      {"123456", "INVALID COMMAND OR VALUE TOO BIG"},
      {"12   X", "INVALID COMMAND OR VALUE TOO BIG"},
  };
  enterKeySequenced(keyed(1000));
  t_.press(aid::kPf8, 9, 10);  // page from 257
  for (const Case& c : cases) {
    commandKey(c.command, aid::kPf8);
    EXPECT_EQ(message(), c.message) << c.command;
    EXPECT_EQ(command(), c.command);
    EXPECT_TRUE(commandBright());
    EXPECT_EQ(t_.cursor(), kCommandPosition);
    EXPECT_EQ(label(0), "  256") << "the page stays";
    // A refused command stays on the line, so it is blanked here; otherwise its remains would mix
    // with the next, shorter case.
    t_.typeAt(kCommandRow, 13, std::string(64, ' '));
  }
}

// With 30 bytes on one line, "1" asks for byte 65 and falls back to 64 * 0 + 1. "MAX" gives a
// negative line count, which also becomes byte 1. A blank command line is refused instead, because
// byte 31 does not exist.
TEST_F(Display, ARecordShorterThanAPage) {
  const std::string record = keyed(30);
  enterKeySequenced(record);
  t_.press(aid::kPf8, kCommandRow, 13);
  EXPECT_EQ(message(), "NO MORE - LAST BYTE SHOWN");
  EXPECT_EQ(t_.cursor(), kCommandPosition);
  commandKey("1", aid::kPf8);  // past the last byte: the line that holds it
  EXPECT_EQ(message(), "");
  EXPECT_EQ(line(0), record + std::string(34, ' '));
  commandKey("MAX", aid::kPf8);
  EXPECT_EQ(label(0), "    0");
}

// PF10 belongs in this list only because no key change is pending; during one it scrolls. The
// cursor goes to the command line from wherever the key was pressed.
TEST_F(Display, KeysTheViewDoesNotHandle) {
  const std::string record = keyed(100);
  for (bool relative : {false, true}) {
    enterEither(relative, record);
    for (std::uint8_t key : {aid::kPf4, aid::kPf6, aid::kPf9, aid::kPf10, aid::kPf11, aid::kPf24, aid::kPa1}) {
      t_.press(key, 8, 20);
      EXPECT_EQ(message(), "PRESSED KEY NOT DEFINED") << int(key);
      EXPECT_EQ(t_.cursor(), kCommandPosition);
      EXPECT_EQ(line(0), record.substr(0, 64)) << "the page stays on the screen, key " << int(key);
      EXPECT_EQ(label(1), "   64");
    }
  }
}

// The commarea takes the first byte viewed as a position from 1, so 257 goes with the label 256.
// The list's queue must survive, since the list shows its page from it again.
TEST_F(Display, Pf3GoesBackToTheListWithTheQueueInPlace) {
  struct Case { bool relative; std::string_view list; };
  for (const Case& c : {Case{false, "RLENS2"}, Case{true, "RLENSD"}}) {
    enterEither(c.relative, keyed(1000));
    t_.press(aid::kPf8, 9, 10);
    t_.press(aid::kPf3);
    const Entry e = entered(c.list);
    EXPECT_EQ(e.aid, aid::kPf3);
    EXPECT_EQ(numberIn(e.area, SessionCommarea::kRecordItem), 1);
    EXPECT_EQ(numberIn(e.area, SessionCommarea::kFirstByteViewed), 257);
    EXPECT_EQ(numberIn(e.area, SessionCommarea::kRecordLength), 1000);
    EXPECT_EQ(queueItems("RLQ1"), 1);
  }
}

// The failed transfer takes two steps: PF3 leaves the page up with a message and the cursor where
// it was, and the next key ends the session and deletes the list's queue. The two views word the
// message differently.
TEST_F(Display, AFailedPf3EndsTheSessionAtTheNextKey) {
  struct Case { bool relative; std::string_view list, message, text; };
  const Case cases[] = {
      {false, "RLENS2", "PROGRAM RLENS2 NOT AVAILABLE. PRESS CLEAR KEY TO EXIT",
       "TASK TERMINATED. CHECK PROGRAM 'RLENS2'"},
      {true, "RLENSD", "PROGRAM RLENSD NOT AVAILABLE.", "TASK TERMINATED. CHECK PROGRAM 'RLENSD'"},
  };
  for (const Case& c : cases) {
    online::testing::makeAbsent(ts_.server(), c.list, ts_.workDirectory());
    enterEither(c.relative, keyed(100));
    t_.press(aid::kPf3, 9, 20);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(t_.cursor(), 9 * 80 + 20);
    t_.press(aid::kEnter);
    EXPECT_EQ(trimRight(t_.line(0)), c.text);
    EXPECT_EQ(queueItems("RLQ1"), 0);
  }
}

// The session mode in the commarea chooses the target. Unlike PF3, CLEAR deletes the list's queue,
// and the program it goes to gets an area of the full 2000 bytes.
TEST_F(Display, ClearLeavesForThePickListOrTheMenuAndDropsTheList) {
  struct Case { char sessionMode; std::string_view target; };
  for (const Case& c : {Case{'D', "RLENSA"}, Case{'F', "RLENS0"}}) {
    world_.add(kKeyFile, {keyed(100)});
    enter(keySequencedArea(' ', c.sessionMode), {"000010"});
    t_.clear();
    EXPECT_EQ(entered(c.target).area.size(), 2000u) << c.target;
    EXPECT_EQ(queueItems("RLQ1"), 0);
  }
}

// After a failed PF3 the next ENTER ends the session, but CLEAR must still transfer to RLENS0.
TEST_F(Display, ClearAlsoLeavesAConversationThatCouldNotGoBack) {
  online::testing::makeAbsent(ts_.server(), "RLENS2", ts_.workDirectory());
  enterKeySequenced(keyed(100));
  t_.press(aid::kPf3);
  t_.clear();
  EXPECT_EQ(entered("RLENS0").program, "RLENS0");
}

// With RLENS0 absent as well there is nowhere left to go, so the session ends with a text on the
// screen.
TEST_F(Display, AClearThatCannotLeaveEndsTheSession) {
  online::testing::makeAbsent(ts_.server(), "RLENS0", ts_.workDirectory());
  enterKeySequenced(keyed(100));
  t_.clear();
  EXPECT_EQ(trimRight(t_.line(0)), "SESSION TERMINATED. CHECK R0,RA");
}

// A failed read leaves the conversation running with an empty page, and PF3 then reports the
// reason to the list: 13 is the CICS response code for NOTFND. The queue holds one item, so both
// item 2 and item 0 give ITEMERR.
TEST_F(Display, ARecordThatIsGoneShowsItsConditionAndKeepsTheConversation) {
  world_.add(kKeyFile, {keyed(100)});
  enter(keySequencedArea(), {"000099"});  // no such record
  EXPECT_EQ(condition(), "NOTFND");
  EXPECT_EQ(trimRight(line(0)), "");
  EXPECT_EQ(t_.cursor(), kCommandPosition);
  t_.press(aid::kPf3);
  EXPECT_EQ(numberIn(entered("RLENS2").area, SessionCommarea::kReturnReason), 13);

  for (int item : {2, 0}) {  // beyond the queue; no item at all
    enter(relativeArea(), {packedRecordNumber(5)}, item, true);
    EXPECT_EQ(condition(), "ITEMERR") << item;
  }
}

TEST_F(Display, AShortenedRecordShowsWhatIsLeftOfIt) {
  const std::string record = keyed(1000);
  enterKeySequenced(record);
  t_.press(aid::kPf8, kCommandRow, 13);  // bytes 961 to 1000
  world_.add(kKeyFile, {keyed(100)});    // another terminal shortens it
  t_.press(aid::kPf2);
  EXPECT_EQ(trimRight(line(0)), "");
  EXPECT_EQ(message(), "");
  commandKey("M", aid::kPf7);
  EXPECT_EQ(line(0), record.substr(0, 64));
  EXPECT_EQ(trimRight(line(3)), record.substr(64, 36));
}

}  // namespace
}  // namespace recordview::testing
