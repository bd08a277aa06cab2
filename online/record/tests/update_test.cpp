// ENTER twice on the scripted terminal: what is taken from the screen, what is kept as it is
// on file, and the key-change protection of the key-sequenced view.
#include "view_fixture.h"

#include "files/data_set.h"

namespace recordview::testing {
namespace {

using server::testing::trimRight;

constexpr std::string_view kKey = "000010";  // at position 3

class Update : public ViewTest {
 protected:
  std::string stored(bool relative) {
    return (relative ? storedRelative(4) : storedKeySequenced(kKey)).value_or("(gone)");
  }
  // The record written as another task would write it.
  void storeElsewhere(bool relative, const std::string& record) {
    if (relative)
      world_.addAt(kRelativeFile, 4, record);
    else
      world_.add(kKeyFile, {record});
  }
  void erase(bool relative) {
    if (relative) {
      files::DataSet(world_.hostPath(kRelativeFile), false).erase(files::rrnKey(4));
    } else {
      eraseKeySequenced(kKey);
    }
  }
  void pressEnter() { term().press(aid::kEnter, 8, 20); }
  // Types hex digits over page position i (from 1) in hex form.
  void typeDigits(int i, char high, char low) {
    const int triple = (i - 1) / 64, column = (i - 1) % 64;
    typeOnLine(3 * triple + 1, column, std::string(1, high));
    typeOnLine(3 * triple + 2, column, std::string(1, low));
  }
};

TEST_F(Update, TwoEntersRewriteTheRecordAsItStands) {
  struct Case { bool relative; std::string_view done; };
  for (const Case& c : {Case{false, "RECORD UPDATED"}, Case{true, "CONGRATULATIONS! YOU DID IT!"}}) {
    const std::string record = keyed(300);
    enterEither(c.relative, record);
    pressEnter();
    EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
    EXPECT_EQ(t_.cursor(), kCommandPosition);
    pressEnter();
    EXPECT_EQ(message(), c.done);
    EXPECT_EQ(stored(c.relative), record);
    pressEnter();
    EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE") << "each update is confirmed anew";
  }
}

TEST_F(Update, OnlyThePagesBytesAreTakenFromTheScreen) {
  for (bool relative : {false, true}) {
    std::string record = keyed(1000);
    record[29] = '\0';  // shown as '.', and kept
    enterEither(relative, record);
    typeOnLine(0, 10, "ZZZ");   // bytes 11 to 13
    typeOnLine(0, 40, ".");     // a '.' keeps the byte on file
    pressEnter();
    EXPECT_EQ(line(0).substr(10, 3), "ZZZ") << "the lines as typed";
    // Meanwhile another terminal changes a byte past the page.
    std::string elsewhere = record;
    elsewhere[979] = '#';
    if (relative)
      world_.addAt(kRelativeFile, 4, elsewhere);
    else
      world_.add(kKeyFile, {elsewhere});
    pressEnter();
    std::string expected = elsewhere;
    expected.replace(10, 3, "ZZZ");
    EXPECT_EQ(stored(relative), expected);
    EXPECT_EQ(line(0).substr(0, 29), expected.substr(0, 29)) << "the page read again";
    EXPECT_EQ(line(0)[29], '.');
  }
}

TEST_F(Update, ANewRecordStartsWithoutAPendingConfirmation) {
  for (bool relative : {false, true}) {
    const std::string record = keyed(100);
    online::SessionCommareaCopy area = relative ? relativeArea() : keySequencedArea();
    area.setFlag(SessionCommarea::kUpdateState, 'U');  // left over in the area of an earlier record
    if (relative)
      world_.addAt(kRelativeFile, 4, record);
    else
      world_.add(kKeyFile, {record});
    enter(area, {relative ? packedRecordNumber(4) : std::string(kKey)}, 1, relative);
    typeOnLine(1, 0, "Q");
    pressEnter();
    EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
    EXPECT_EQ(stored(relative), record);
  }
}

TEST_F(Update, AnotherKeyBetweenTheEntersCancelsTheConfirmation) {
  const std::string record = keyed(100);
  enterKeySequenced(record);
  typeOnLine(1, 0, "Q");
  pressEnter();
  for (std::uint8_t key : {aid::kPf4, aid::kPf5}) {
    t_.press(key);
    pressEnter();
    EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE") << int(key);
  }
  EXPECT_EQ(stored(false), record);
}

TEST_F(Update, WhatIsTypedPastTheEndOfTheRecordIsDropped) {
  const std::string record = keyed(100);
  enterKeySequenced(record);
  typeOnLine(1, 50, "QQ");  // bytes 115 and 116 of a record of 100
  pressEnter();
  EXPECT_EQ(line(1), record.substr(64) + std::string(28, ' '));
  pressEnter();
  EXPECT_EQ(stored(false), record);
}

TEST_F(Update, HexFormTakesTheDigits) {
  for (bool relative : {false, true}) {
    const std::string record = keyed(400);
    enterEither(relative, record, 'X');
    typeDigits(9, '5', 'A');    // byte 9 := 'Z'
    typeDigits(300, '0', '0');  // byte 300 := X'00'
    EXPECT_FALSE(t_.typeAt(kFirstLineRow, 3 + 20, "W")) << "a character line is no input in hex form";
    pressEnter();
    EXPECT_EQ(line(0)[8], 'Z') << "the character line shows what the digits stand for";
    EXPECT_EQ(line(12)[299 - 256], '.');
    pressEnter();
    std::string expected = record;
    expected[8] = 'Z';
    expected[299] = '\0';
    EXPECT_EQ(stored(relative), expected);
  }
}

TEST_F(Update, AnInvalidDigitIsShownBeforeAnythingElse) {
  const std::string record = keyed(400);
  enterKeySequenced(record, 'X');
  typeDigits(20, '4', 'a');   // a small letter in a low digit
  typeDigits(200, ' ', '1');  // a blank in a high digit: reported first
  pressEnter();
  EXPECT_EQ(message(), "INVALID HEX SYMBOL AT CURSOR POSITION");
  EXPECT_EQ(t_.cursor(), 15 * 80 + 3 + 7) << "the high digit of byte 200";
  typeDigits(200, '6', '1');
  pressEnter();
  EXPECT_EQ(t_.cursor(), 6 * 80 + 3 + 19 + 80) << "then the low digit of byte 20";
  typeDigits(20, '4', 'A');
  pressEnter();
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
  typeDigits(21, 'g', '0');
  pressEnter();
  EXPECT_EQ(message(), "INVALID HEX SYMBOL AT CURSOR POSITION");
  typeDigits(21, '4', '2');
  pressEnter();  // the confirmation still stands
  EXPECT_EQ(message(), "RECORD UPDATED");
  std::string expected = record;
  expected.replace(19, 2, "JB");
  expected[199] = 'a';
  EXPECT_EQ(stored(false), expected);
}

TEST_F(Update, ARecordGoneBeforeTheConfirmationIsReportedAndTheConfirmationStands) {
  enterKeySequenced(keyed(100));
  pressEnter();
  eraseKeySequenced(kKey);
  pressEnter();
  EXPECT_EQ(condition(), "NOTFND");
  pressEnter();
  EXPECT_EQ(condition(), "NOTFND") << "tried again without a new prompt";
  EXPECT_EQ(storedKeySequenced(kKey), std::nullopt);
}

// A display that failed shows no page: ENTER has nothing of the record to write, whatever
// page the area named before, and says so.
TEST_F(Update, AScreenThatShowsNoPageWritesNothing) {
  storeLayout("CUSTLAY");
  for (bool relative : {false, true}) {
    for (bool wayBack : {false, true}) {
      SCOPED_TRACE(std::string(relative ? "relative" : "keyed") + (wayBack ? ", back from the layout view" : ""));
      const std::string record = keyed(1500);
      enterEither(relative, record);
      t_.press(aid::kPf8, kCommandRow, 13);  // the page from byte 961, without the key
      if (wayBack) {
        commandKey("CUSTLAY", aid::kPf1);
        erase(relative);
        t_.press(aid::kEnter);  // the layout view goes back: the record is read again
      } else {
        // Back to the list, and the record opened again after it went: the list hands
        // on the area with the page of the record shown before.
        t_.press(aid::kPf3);
        const Entry list = entered(relative ? "RLENSD" : "RLENS2");
        erase(relative);
        online::SessionCommareaCopy area;
        area.receive(list.area);
        enter(area, {relative ? packedRecordNumber(4) : std::string(kKey)}, 1, relative);
      }
      ASSERT_EQ(condition(), "NOTFND");
      EXPECT_EQ(trimRight(line(0)), "");
      storeElsewhere(relative, record);  // put back
      pressEnter();
      EXPECT_EQ(message(), "NO RECORD SHOWN. NOTHING UPDATED");
      pressEnter();
      EXPECT_EQ(message(), "NO RECORD SHOWN. NOTHING UPDATED");
      EXPECT_EQ(stored(relative), record);
    }
  }
}

// Two terminals on one record: the confirming ENTER of the first never writes over what
// the second wrote after the first was shown its page.
TEST_F(Update, AChangeMadeElsewhereSinceThePageWasShownIsNeverWrittenOver) {
  struct Case {
    const char* what;
    bool relative;
    char form;
    int otherLine, otherColumn;  // where the second terminal types
  };
  const Case cases[] = {
      {"keyed, beside the change", false, ' ', 0, 30},
      {"relative, beside the change", true, ' ', 0, 30},
      {"keyed, a line never touched", false, ' ', 3, 0},
      {"relative, hex form", true, 'X', 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string record = keyed(600);
    use(t_);
    enterEither(c.relative, record, c.form);
    if (c.form == 'X')
      typeDigits(11, '5', 'A');
    else
      typeOnLine(0, 10, "11111111");
    pressEnter();
    ASSERT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");

    use(t2_);
    enter(c.relative ? relativeArea() : keySequencedArea(),
          {c.relative ? packedRecordNumber(4) : std::string(kKey)}, 1, c.relative);
    typeOnLine(c.otherLine, c.otherColumn, "22222222");
    pressEnter();
    pressEnter();
    ASSERT_EQ(message(), c.relative ? "CONGRATULATIONS! YOU DID IT!" : "RECORD UPDATED");
    const std::string second = stored(c.relative);
    ASSERT_NE(second, record);

    use(t_);
    pressEnter();
    EXPECT_EQ(message(), "RECORD CHANGED ELSEWHERE SINCE IT WAS SHOWN. NOT UPDATED");
    EXPECT_EQ(stored(c.relative), second);
    const int shownLine = c.form == 'X' ? 3 * c.otherLine : c.otherLine;
    EXPECT_EQ(line(shownLine), second.substr(static_cast<std::size_t>(64 * c.otherLine), 64)) << "shown as it now is";
    // The record as it now is can be changed.
    pressEnter();
    EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
    pressEnter();
    EXPECT_EQ(stored(c.relative), second);
  }
}

// Another task lengthens or shortens the record while a page of it is shown. A page is
// built, checked and written from the length of the record it was built from: the
// confirming ENTER of a page shown before the change writes nothing, and the page shown
// again from the record as it now is takes every byte it shows, also past the old end.
TEST_F(Update, ARecordWhoseLengthChangedSinceThePageWasShownIsNotWrittenOver) {
  struct Case {
    bool relative;
    char form;
    int length;  // the record's length after the other task's change; 100 before
  };
  const Case cases[] = {{false, ' ', 200}, {false, ' ', 60}, {true, ' ', 200}, {true, ' ', 60},
                        {false, 'X', 200}, {false, 'X', 60}, {true, 'X', 200}, {true, 'X', 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relative ? "relative" : "keyed") + (c.form == 'X' ? ", hex" : "") + ", to " +
                 std::to_string(c.length));
    // Byte p := 'Z' (hex form: its digits 5A).
    const auto change = [&](int p) {
      if (c.form == 'X')
        typeDigits(p, '5', 'A');
      else
        typeOnLine((p - 1) / 64, (p - 1) % 64, "Z");
    };
    enterEither(c.relative, keyed(100), c.form);
    change(10);
    pressEnter();
    ASSERT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
    const std::string elsewhere = keyed(c.length);
    storeElsewhere(c.relative, elsewhere);
    pressEnter();
    EXPECT_EQ(message(), "RECORD CHANGED ELSEWHERE SINCE IT WAS SHOWN. NOT UPDATED");
    EXPECT_EQ(stored(c.relative), elsewhere);
    EXPECT_EQ(std::stoi(header(3, 24, 5)), c.length) << "the length shown is the record's";

    std::string expected = elsewhere;
    for (int p : {10, c.length - 1}) {
      change(p);
      expected[static_cast<std::size_t>(p - 1)] = 'Z';
    }
    pressEnter();
    ASSERT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
    pressEnter();
    EXPECT_EQ(message(), c.relative ? "CONGRATULATIONS! YOU DID IT!" : "RECORD UPDATED");
    EXPECT_EQ(stored(c.relative), expected);
  }
}

// ---- the key of a key-sequenced record ---------------------------------------------------

TEST_F(Update, AChangedKeyIsRefusedAndPf9PutsItBack) {
  const std::string record = keyed(100);
  enterKeySequenced(record);
  typeOnLine(0, 4, "99");  // key bytes 3 and 4
  typeOnLine(1, 0, "Q");
  pressEnter();
  EXPECT_EQ(message(), "KEY CHANGED. PF9 - RESTORE KEY; PF10 - REMOVE ALL CHANGES ON THE CURRENT SCREEN");
  EXPECT_EQ(t_.cursor(), kCommandPosition);
  EXPECT_EQ(line(0).substr(2, 6), "009910");
  pressEnter();
  EXPECT_EQ(message().substr(0, 11), "KEY CHANGED") << "still changed";
  t_.press(aid::kPf9, 10, 30);
  EXPECT_EQ(line(0).substr(0, 8), "AB000010");
  EXPECT_EQ(line(1)[0], 'Q') << "the other change stays";
  EXPECT_EQ(t_.cursor(), 10 * 80 + 30);
  t_.press(aid::kPf9);
  EXPECT_EQ(message(), "PRESSED KEY NOT DEFINED");
  pressEnter();
  pressEnter();
  EXPECT_EQ(message(), "RECORD UPDATED");
  std::string expected = record;
  expected[64] = 'Q';
  EXPECT_EQ(stored(false), expected);
}

TEST_F(Update, Pf10DropsEveryChangeAndTurnsThePage) {
  const std::string record = keyed(1000);
  enterKeySequenced(record);
  typeOnLine(0, 2, "X");
  typeOnLine(5, 0, "Q");
  pressEnter();
  t_.press(aid::kPf10, kCommandRow, 13);
  EXPECT_EQ(label(0), "  960");
  EXPECT_EQ(t_.cursor(), 5 * 80 + 1);
  commandKey("M", aid::kPf7);
  EXPECT_EQ(line(0), record.substr(0, 64));
  EXPECT_EQ(line(5), record.substr(320, 64));
  pressEnter();
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
}

TEST_F(Update, WhatCountsAsAKeyChange) {
  std::string record = keyed(100);
  record[4] = '\x01';  // a key byte shown as '.'
  struct Case { int column; std::string_view typed; bool changed; };
  const Case cases[] = {
      {4, ".", false},   // left as '.'
      {5, ".", false},   // '.' typed over a key byte
      {6, "1", false},   // typed as it was
      {7, "1", true},
      {20, "Z", false},  // not the key
  };
  world_.add(kKeyFile, {record});
  for (const Case& c : cases) {
    enter(keySequencedArea(), {record.substr(2, 6)});
    typeOnLine(0, c.column, c.typed);
    pressEnter();
    EXPECT_EQ(message().starts_with("KEY CHANGED"), c.changed) << c.column << " " << c.typed;
  }
}

TEST_F(Update, InHexFormTheKeyDigitsAreComparedAsTyped) {
  const std::string record = keyed(100);
  enterKeySequenced(record, 'X');
  typeDigits(4, '3', 'a');  // '0' is 30: a small letter in the key, also an invalid digit
  pressEnter();
  EXPECT_EQ(message().substr(0, 11), "KEY CHANGED");
  t_.press(aid::kPf9);
  EXPECT_EQ(line(1).substr(2, 6), "333333");
  EXPECT_EQ(line(2).substr(2, 6), "000010");
  EXPECT_EQ(message(), "");
}

TEST_F(Update, APageWithoutTheKeyIsNeverRefused) {
  const std::string record = sampleRecord("AB000010", 1100);
  enterKeySequenced(record);
  t_.press(aid::kPf8, kCommandRow, 13);  // bytes 961 to 1100
  typeOnLine(0, 4, "99");
  pressEnter();
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
}

}  // namespace
}  // namespace recordview::testing
