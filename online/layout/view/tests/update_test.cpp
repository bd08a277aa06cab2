// ENTER: checks of typed values, the confirmation, and the bytes written.
#include "layout_fixture.h"

#include "files/data_set.h"

namespace layoutview::testing {
namespace {

// 60 bytes, the key 000001 at positions 3 to 8.
const std::string kRecord = std::string("12") + "000001" + "JOHN SMITH          " +
                            std::string("\x00\x12\x34\x5D", 4) + std::string("\x00\x64", 2) + "042" +
                            std::string("\x01", 1) + std::string(22, 'z');

const std::vector<FieldSpec> kLayout = {
    {.name = "REC-TYPE", .length = 2, .start = 1},
    {.name = "CUST-NAME", .length = 20, .start = 9},
    {.name = "BALANCE", .type = "PD", .length = 4, .start = 29, .decimals = 2, .integers = 5, .sign = "Y"},
    {.name = "VISITS", .type = "BI", .length = 2, .start = 33, .integers = 4, .sign = "Y"},
    {.name = "REGION", .type = "ZN", .length = 3, .start = 35, .integers = 3, .sign = "N"},
    {.name = "NAME-ALT", .length = 10, .start = 9},
    {.name = "LONG-TAIL", .length = 40, .start = 21},
    {.name = "KEY-SPAN", .type = "ZN", .length = 4, .start = 1, .integers = 4, .sign = "N"},
    // Laid out with more digits than a number of the view holds, or than its bytes hold.
    {.name = "BIG", .type = "BI", .length = 8, .start = 41, .integers = 19, .sign = "N"},
    {.name = "SMALL-BIN", .type = "BI", .length = 2, .start = 49, .integers = 5, .sign = "N"},
    // A type the view has no way to write a typed value in (a damaged field record).
    {.name = "ODD-TYPE", .type = "FL", .length = 2, .start = 51, .integers = 3, .sign = "N"},
};

std::string padded(std::string text) {
  text.resize(31, ' ');
  return text;
}

class Update : public LayoutViewTest {
 protected:
  // Each test starts on the first display of the record in character form, with nothing typed yet.
  void SetUp() override {
    storeLayout("UPD", kLayout);
    enterKeySequenced(kRecord, "UPD");
  }
  // A missing record gives an empty string, so a comparison with the expected bytes fails instead
  // of the access throwing.
  std::string stored() { return storedKeySequenced("000001").value_or(""); }
};

TEST_F(Update, TwoEntersCheckConfirmAndWriteTheChangedFields) {
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "DATA HAS NOT BEEN MODIFIED");

  typeValue(1, "MARY JONES");
  typeValue(2, "12.5");
  typeValue(3, "  -7");
  typeValue(4, "00345");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
  EXPECT_EQ(value(2), padded("+00012.50"));
  EXPECT_EQ(value(3), padded("-0007"));
  EXPECT_EQ(value(4), padded(" 345"));
  EXPECT_EQ(stored(), kRecord);
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "RECORD UPDATED");
  std::string expected = kRecord;
  expected.replace(8, 20, "MARY JONES          ");
  expected.replace(28, 4, std::string("\x00\x01\x25\x0C", 4));
  expected.replace(32, 2, "\xFF\xF9");
  expected.replace(34, 3, "345");
  EXPECT_EQ(stored(), expected);
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "DATA HAS NOT BEEN MODIFIED");
}

struct CheckCase {
  const char* what;
  int row;
  std::string typed;
  std::string message;
  std::string shown;
};

TEST_F(Update, AValueThatIsNoNumberIsRefusedOnItsRow) {
  // A refused value comes back as typed, but with the sign column set apart: "12 3" gets a blank
  // in front, while "-5" already has its sign there.
  const CheckCase cases[] = {
      {"two points", 2, "1.2.3", "INVALID FORMAT", " 1.2.3"},
      {"a blank inside", 2, "12 3", "INVALID FORMAT", " 12 3"},
      {"a trailing minus", 2, "12-", "INVALID FORMAT", " 12-"},
      {"minus in an unsigned field", 4, "-5", "UNSIGNED FIELD. REMOVE '-'", "-5"},
      {"a letter", 3, "1A", "INVALID FORMAT", " 1A"},
      {"blank", 2, "", " FIELD SPACES", ""},
  };
  for (const auto& c : cases) {
    typeValue(c.row, c.typed);
    typeValue(5, "X");  // a change below is not examined
    t_.press(aid::kEnter);
    EXPECT_EQ(message(), c.message) << c.what;
    // The cursor goes to the start of the refused value; for row 2 that is (5 + 2) * 80 + 49 =
    // 609.
    EXPECT_EQ(t_.cursor(), (kFirstRowScreenRow + c.row) * 80 + 49) << c.what;
    EXPECT_EQ(value(c.row), padded(c.shown)) << c.what;
    EXPECT_EQ(valueAttribute(c.row), 'I') << c.what;
    t_.press(aid::kPf2);  // drops the typed values and shows the record again
    t_.press(aid::kPf2);
  }
  EXPECT_EQ(stored(), kRecord);
}

struct NormalFormCase {
  const char* what;
  int row;
  std::string typed;
  std::string shown;
};

TEST_F(Update, TypedValuesComeBackInTheFormTheyAreWrittenIn) {
  const NormalFormCase cases[] = {
      {"decimals filled", 2, "12.5", "+00012.50"},
      {"a sign after blanks", 2, "  -7", "-00007.00"},
      {"plus zero loses its sign", 2, "+0", " 00000.00"},
      {"minus zero keeps it", 2, "-0", "-00000.00"},
      {"a digit in the last column", 2, std::string(30, ' ') + "5", "+00005.00"},
      {"19 characters", 2, "0000000000000012.50", "+00012.50"},
      {"zeros past the decimals", 2, "12.500", "+00012.50"},
      {"a zero decimal in a field without decimals", 4, "12.0", " 012"},
      {"a character field's whole length", 5, "ABCDEFGHIJ", "ABCDEFGHIJ"},
  };
  for (const auto& c : cases) {
    typeValue(c.row, c.typed);
    t_.press(aid::kEnter);
    EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE") << c.what;
    EXPECT_EQ(value(c.row), padded(c.shown)) << c.what;
    t_.press(aid::kPf2);
    t_.press(aid::kPf2);
  }
}

// A value the field cannot hold exactly is refused on its row, whatever the field's type:
// nothing of it is cut away and the rest written.
TEST_F(Update, AValueTheFieldCannotHoldExactlyIsRefusedOnItsRow) {
  struct Case {
    const char* what;
    char form;
    int row;
    std::string typed;
    int cursorColumn;  // from the value's start
    std::string shown;
  };
  const Case cases[] = {
      {"characters past a character field's length", ' ', 5, "ABCDEFGHIJKLMNO", 10, "ABCDEFGHIJKLMNO"},
      {"integer digits past the picture, zoned", ' ', 4, "12345", 0, " 12345"},
      {"integer digits past the picture, packed", ' ', 2, "-123456", 0, "-123456"},
      {"decimals past the picture", ' ', 2, "12.345", 0, " 12.345"},
      {"a decimal in a field without decimals", ' ', 4, "12.7", 0, " 12.7"},
      {"more than 19 characters after the sign", ' ', 2, "00000000000000000012", 0, " 00000000000000000012"},
      {"19 digits, one more than a number holds", ' ', 8, "9999999999999999999", 0, " 9999999999999999999"},
      {"a number past the bytes of a binary field", ' ', 9, "70000", 0, " 70000"},
      {"a field of a type that takes no typed value", ' ', 10, "5", 0, " 5"},
      {"hex digits past the field's bytes", 'X', 2, "  0000100CFF", 8, "0000100CFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.form == 'X') t_.press(aid::kPf2);
    typeValue(c.row, c.typed);
    for (int enter = 1; enter <= 2; ++enter) {
      t_.press(aid::kEnter);
      EXPECT_EQ(message(), "VALUE DOES NOT FIT THE FIELD");
      EXPECT_EQ(t_.cursor(), (kFirstRowScreenRow + c.row) * 80 + 49 + c.cursorColumn);
      EXPECT_EQ(value(c.row), padded(c.shown));
      EXPECT_EQ(valueAttribute(c.row), 'I');
    }
    t_.press(aid::kPf2);  // drops the typed value and shows the record again
    if (c.form != 'X') t_.press(aid::kPf2);
  }
  EXPECT_EQ(stored(), kRecord);

  // What a field can hold is written exactly: 18 nines into the binary field of 19 digits.
  typeValue(8, "999999999999999999");
  t_.press(aid::kEnter);
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "RECORD UPDATED");
  std::string expected = kRecord;
  expected.replace(40, 8, std::string("\x0D\xE0\xB6\xB3\xA7\x63\xFF\xFF", 8));
  EXPECT_EQ(stored(), expected);
}

TEST_F(Update, AChangeBetweenTheEntersAsksAgainAndOtherKeysDropTheStagedUpdate) {
  typeValue(4, "9");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
  // The second ENTER confirms only what the first one showed. With 8 in place of 9 it counts as a
  // new first ENTER.
  typeValue(4, "8");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
  // Even a key without a function drops the staged update, so the ENTER after it finds nothing to
  // write.
  t_.press(aid::kPf1);
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "DATA HAS NOT BEEN MODIFIED");
  EXPECT_EQ(stored(), kRecord);
}

TEST_F(Update, OverlappingRowsLetTheUpperOneStandAndCharacterRowsKeepWhatTheyCannotShow) {
  // Rows 1 and 5 both cover positions 9 to 18. Row 1 comes first on the page, so its value is
  // written there, blanks included, and LOWERLOWER is lost.
  typeValue(1, "UPPER");
  typeValue(5, "LOWERLOWER");
  // The long field shows the bytes X'00' of the number after "####" as '.': they are kept.
  ASSERT_TRUE(t_.typeAt(kFirstRowScreenRow + 6, 49 + 8, "####"));
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "RECORD UPDATED");
  std::string expected = kRecord;
  expected.replace(8, 20, "UPPER               ");
  // LONG-TAIL starts at 21, so its column 8 is position 29, where BALANCE begins. The four typed
  // characters replace just those bytes, and X'0064' behind them stays although the row cannot
  // show it.
  expected.replace(28, 4, "####");
  EXPECT_EQ(stored(), expected);
}

TEST_F(Update, HexFormTakesEveryDigitOfTheField) {
  t_.press(aid::kPf2);
  EXPECT_EQ(value(2), padded("0012345D"));
  typeValue(2, "1234");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "INVALID HEX SYMBOL AT CURSOR POSITION");
  EXPECT_EQ(t_.cursor(), (kFirstRowScreenRow + 2) * 80 + 49 + 4);
  typeValue(2, "0000100cFF");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "INVALID HEX SYMBOL AT CURSOR POSITION");
  EXPECT_EQ(t_.cursor(), (kFirstRowScreenRow + 2) * 80 + 49 + 7);
  typeValue(2, "  0000100C");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
  EXPECT_EQ(value(2), padded("0000100C"));
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "RECORD UPDATED");
  std::string expected = kRecord;
  expected.replace(28, 4, std::string("\x00\x00\x10\x0C", 4));
  EXPECT_EQ(stored(), expected);
}

TEST_F(Update, AHexRowOfALongFieldWritesFifteenBytesAndTheHighHalfOfTheSixteenth) {
  t_.press(aid::kPf2);
  typeValue(6, std::string(30, 'A') + "5");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "RECORD UPDATED");
  std::string expected = kRecord;
  // The field starts at offset 20, so 30 digits fill offsets 20 to 34. The 31st digit, 5, replaces
  // only the high half of offset 35, turning X'34' into X'54'. The rest of the field was never on
  // the screen and keeps its bytes.
  expected.replace(20, 15, std::string(15, '\xAA'));
  expected[35] = '\x54';  // was '4', X'34'
  EXPECT_EQ(stored(), expected);
}

TEST_F(Update, AFieldEndingInTheKeyIsProtectedAfterTheWalkAndAFailedRewriteIsReported) {
  // KEY-SPAN starts before the key and ends inside it: open on the page, protected once an
  // ENTER walked past it.
  EXPECT_EQ(valueAttribute(7), 'A');
  typeValue(4, "1");
  t_.press(aid::kEnter);
  // A change in another row is enough: the ENTER examines the whole page and closes this row on
  // the way.
  EXPECT_EQ(valueAttribute(7), '1');
  // The record went away between the two ENTERs.
  files::DataSet(world_.hostPath(kKeyFile), true).erase("000001");
  t_.press(aid::kEnter);
  EXPECT_EQ(condition(), "NOTFND");
  // After the failed rewrite the typed value is still on the screen but no longer staged, so the
  // next ENTER asks for confirmation again instead of writing.
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
}

// A number row that reaches into the key: a value that would change the key is refused on
// its row, in words, before anything is written; one that leaves the key as it is is written.
TEST_F(Update, AChangeThatReachesTheKeyIsRefusedOnItsRow) {
  struct Case { std::string typed; bool refused; std::string written; };
  // KEY-SPAN holds 1200, the last two digits being the start of the key 000001. 1299 would turn
  // those into 99 and is refused; 3400 leaves them at 00 and changes only REC-TYPE.
  for (const Case& c : {Case{"1299", true, ""}, Case{"3400", false, "3400"}}) {
    SCOPED_TRACE(c.typed);
    // Stores the record afresh for each case, so what one case wrote does not reach the next.
    enterKeySequenced(kRecord, "UPD");
    typeValue(7, c.typed);
    t_.press(aid::kEnter);
    ASSERT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
    // The key is checked at the confirming ENTER; the first one accepts the value like any other.
    t_.press(aid::kEnter);
    std::string expected = kRecord;
    if (c.refused) {
      EXPECT_EQ(message(), "KEY CHANGED. A FIELD OF THE KEY CANNOT BE UPDATED");
      EXPECT_EQ(condition(), "");
      EXPECT_EQ(t_.cursor(), (kFirstRowScreenRow + 7) * 80 + 49);
    } else {
      EXPECT_EQ(message(), "RECORD UPDATED");
      expected.replace(0, 4, c.written);
    }
    EXPECT_EQ(stored(), expected);
  }
}

}  // namespace
}  // namespace layoutview::testing

namespace layoutview::testing {
namespace {

// Has no SetUp, so each test stores its own layout and enters the view itself.
class UpdateElsewhere : public LayoutViewTest {};

// Also a record that grew after the record view measured it: the rewrite keeps the bytes
// past that length.
TEST_F(UpdateElsewhere, ARelativeRecordIsRewrittenByItsNumber) {
  storeLayout("UPD", kLayout);
  for (const std::string& stored : {kRecord, kRecord + "TAIL"}) {
    world_.addAt(kRelativeFile, 7, stored);
    // The area is built from the shorter kRecord while the file may hold four bytes more, which
    // enterRelative could not set up, as it takes one record for both. The queue item is the
    // packed record number.
    enter("RLENSF", relativeArea(kRecord, "UPD"), {packedRecordNumber(7)});
    typeValue(4, "77");
    t_.press(aid::kEnter);
    t_.press(aid::kEnter);
    EXPECT_EQ(message(), "RECORD UPDATED");
    std::string expected = stored;
    expected.replace(34, 3, "077");
    EXPECT_EQ(storedRelative(7), expected);
  }
}

// A number field that the record's end cuts short cannot be written whole: its row is
// protected, and the record keeps every byte.
TEST_F(UpdateElsewhere, ANumberFieldTheRecordCutsShortIsProtected) {
  storeLayout("SHORT", {{.name = "NAME", .length = 17, .start = 1},
                        {.name = "AMOUNT", .type = "PD", .length = 4, .start = 18, .decimals = 2, .integers = 4,
                         .sign = "Y"}});
  const std::string record = std::string("ABCDEFGHIJKLMNOPQ") + std::string("\x00\x12\x34", 3);
  // AMOUNT needs positions 18 to 21 and the record ends at 20, so the packed sign is missing. Both
  // file kinds are tried, to show that the protection does not depend on the key rule.
  for (bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative" : "keyed");
    if (relative)
      enterRelative(4, record, "SHORT");
    else
      enterKeySequenced(record, "SHORT");
    EXPECT_FALSE(t_.typeAt(kFirstRowScreenRow + 1, 49, "5")) << "the row takes no input";
    // With no input taken, two ENTERs must find nothing to write.
    t_.press(aid::kEnter);
    t_.press(aid::kEnter);
    EXPECT_EQ(relative ? storedRelative(4) : storedKeySequenced("CDEFGH"), record);
  }
}

// Two terminals on one record: the confirming ENTER of the first never writes over what
// the second wrote after the first was shown its page.
TEST_F(UpdateElsewhere, AChangeMadeElsewhereSinceThePageWasShownIsNeverWrittenOver) {
  storeLayout("UPD", kLayout);
  struct Case { bool relative; int otherRow; std::string otherValue; std::string shownAfter; };
  // The second terminal changes the same field as the first, or another one.
  for (const Case& c : {Case{false, 1, "ANN LEE", "ANN LEE"}, Case{true, 1, "ANN LEE", "ANN LEE"},
                        Case{false, 4, "77", "JOHN SMITH"}, Case{true, 4, "77", "JOHN SMITH"}}) {
    const bool relative = c.relative;
    SCOPED_TRACE((relative ? "relative, row " : "keyed, row ") + std::to_string(c.otherRow));
    auto open = [&] {
      if (relative)
        enterRelative(7, kRecord, "UPD");
      else
        enterKeySequenced(kRecord, "UPD");
    };
    auto stored = [&] { return (relative ? storedRelative(7) : storedKeySequenced("000001")).value_or("(gone)"); };
    use(t_);
    open();
    typeValue(1, "MARY JONES");
    t_.press(aid::kEnter);
    ASSERT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");

    use(t2_);
    // Opening on the second terminal stores the same bytes again, so the first terminal's page
    // still matches the record at this point.
    open();
    typeValue(c.otherRow, c.otherValue);
    t2_.press(aid::kEnter);
    t2_.press(aid::kEnter);
    ASSERT_EQ(message(), "RECORD UPDATED");
    const std::string second = stored();
    // Makes sure the second terminal really changed the record; otherwise the refusal checked
    // below would prove nothing.
    ASSERT_NE(second, kRecord);

    use(t_);
    t_.press(aid::kEnter);
    EXPECT_EQ(message(), "RECORD CHANGED ELSEWHERE SINCE IT WAS SHOWN. NOT UPDATED");
    EXPECT_EQ(stored(), second);
    // The refusal also drops MARY JONES and shows the record as read again. That record is the new
    // base, so the next ENTER finds no change.
    EXPECT_EQ(trimmed(value(1)), c.shownAfter) << "the record as it now is";
    t_.press(aid::kEnter);
    EXPECT_EQ(message(), "DATA HAS NOT BEEN MODIFIED");
  }
}

// Another task lengthens or shortens the record while its page is shown. A page is built,
// checked and written from the length of the record it was built from: the confirming ENTER
// of a page shown before the change writes nothing, and the page shown again from the
// record as it now is protects the fields past or cut by its end and opens the others.
TEST_F(UpdateElsewhere, ARecordWhoseLengthChangedSinceThePageWasShownIsNotWrittenOver) {
  storeLayout("LEN", {{.name = "LEAD", .length = 2, .start = 1},
                      {.name = "TAIL", .length = 14, .start = 111},
                      {.name = "COUNT", .type = "ZN", .length = 4, .start = 121, .integers = 4, .sign = "N"}});
  // The key 000001 at positions 3 to 8; COUNT, when the record reaches it, holds 0042.
  const auto record = [](int length) {
    std::string r = "12000001" + std::string(112, '-') + "0042";
    r.resize(static_cast<std::size_t>(length), '=');
    return r;
  };
  struct Case {
    bool relative;
    char form;
    int before, after;  // the record's length when the page was shown, and after the change
  };
  const Case cases[] = {{false, ' ', 120, 124}, {false, ' ', 124, 113}, {true, ' ', 120, 124}, {true, ' ', 124, 113},
                        {false, 'X', 120, 124}, {false, 'X', 124, 113}, {true, 'X', 120, 124}, {true, 'X', 124, 113}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relative ? "relative" : "keyed") + (c.form == 'X' ? ", hex" : "") + ", " +
                 std::to_string(c.before) + " to " + std::to_string(c.after));
    const bool hex = c.form == 'X';
    auto stored = [&] { return (c.relative ? storedRelative(7) : storedKeySequenced("000001")).value_or("(gone)"); };
    const auto storeElsewhere = [&](const std::string& r) {
      if (c.relative)
        world_.addAt(kRelativeFile, 7, r);
      else
        world_.add(kKeyFile, {r});
    };
    storeElsewhere(record(c.before));
    if (c.relative)
      enter("RLENSF", relativeArea(record(c.before), "LEN", c.form), {packedRecordNumber(7)});
    else
      enter("RLENS4", keySequencedArea(record(c.before), "LEN", c.form), {"000001"});
    typeValue(0, hex ? "5859" : "XY");
    t_.press(aid::kEnter);
    ASSERT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
    const std::string elsewhere = record(c.after);
    storeElsewhere(elsewhere);
    t_.press(aid::kEnter);
    EXPECT_EQ(message(), "RECORD CHANGED ELSEWHERE SINCE IT WAS SHOWN. NOT UPDATED");
    EXPECT_EQ(stored(), elsewhere);
    EXPECT_EQ(std::stoi(header(3, 24, 5)), c.after) << "the length shown is the record's";

    const bool reachesCount = c.after >= 124;
    EXPECT_EQ(valueAttribute(1), reachesCount ? 'A' : '1') << "TAIL, cut by the end unless the record reaches 124";
    EXPECT_EQ(valueAttribute(2), reachesCount ? 'A' : '1') << "COUNT";
    std::string expected = elsewhere;
    typeValue(0, hex ? "5859" : "XY");
    expected.replace(0, 2, "XY");
    if (reachesCount) {
      typeValue(2, hex ? "30303737" : "77");
      expected.replace(120, 4, "0077");
    } else {
      EXPECT_FALSE(t_.typeAt(kFirstRowScreenRow + 2, 49, "7")) << "a protected row takes no input";
    }
    t_.press(aid::kEnter);
    ASSERT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
    t_.press(aid::kEnter);
    EXPECT_EQ(message(), "RECORD UPDATED");
    EXPECT_EQ(stored(), expected);
  }
}

TEST_F(UpdateElsewhere, AGapInTheSequenceNumbersStillWritesEachRowIntoItsOwnField) {
  storeLayout("GAPS", {{.name = "ONE", .length = 2, .start = 1}, {.name = "TWO", .length = 4, .start = 9},
                       {.name = "FOUR", .length = 4, .start = 13}},
              {1, 2, 4});
  enterKeySequenced(kRecord, "GAPS");
  // Row 2 holds sequence number 4. Counting on from the first row would give 3, a number the
  // layout does not have, so the write must go by the number the row was read with.
  ASSERT_EQ(trimmed(description(2).substr(3, 30)), "FOUR");
  typeValue(2, "WXYZ");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "RECORD UPDATED");
  std::string expected = kRecord;
  // FOUR starts at position 13, which is offset 12.
  expected.replace(12, 4, "WXYZ");
  EXPECT_EQ(storedKeySequenced("000001"), expected);
}

}  // namespace
}  // namespace layoutview::testing
