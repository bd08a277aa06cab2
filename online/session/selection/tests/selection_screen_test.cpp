// The two selection screens on the scripted terminal, over a real file table and data
// sets, entered through the real menu; stand-ins take the place of the record lists and
// the pick list.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "bytes/layout.h"
#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "online/session_commarea.h"
#include "online/testing/handed_area.h"
#include "online/testing/stand_in.h"
#include "selection_fields.h"
#include "server/testing/scripted_terminal.h"

namespace {

using files::FileType;
using online::SessionCommarea;
using online::testing::field;
using server::testing::ScriptedTerminal;
using server::testing::TestServer;
using server::testing::trimRight;
namespace aid = cics::aid;
namespace pos = selection::position;


// What the stand-in programs below do, set by the test before the key that enters them.
struct Script {
  // The test body writes these fields and the programs the server runs read them, both while
  // holding this mutex. Neither side keeps a reference to a field past the lock.
  std::mutex mutex;
  int returnReason = 0;    // the record list sends the user back with this reason
  std::string startArea;   // the area TSTART enters the selection screen with
  std::string startTarget;
};
Script& script() {
  static Script s;
  return s;
}

// A record list that cannot show a list: back to the selection screen it came from, with
// the reason, as the list's PF3 exit goes.
void listSendsBack(cics::Api& cics) {
  // The received area is copied into a string that can be changed. The Area below writes through
  // to that string, so the copy carries the new values when it is handed on.
  const auto received = cics.commarea();
  std::string area(received.begin(), received.end());
  bytes::Area a(area);
  {
    // The inner block ends the lock before control moves to another program, so the mutex is not
    // held while that program runs.
    std::lock_guard lock(script().mutex);
    a.setNumber(SessionCommarea::kReturnReason, script().returnReason);
  }
  a.setText(SessionCommarea::kLowKeyCondition, " ");
  a.setText(SessionCommarea::kHighKeyCondition, " ");
  const bool relative = a.text(SessionCommarea::kRelativePathFlag) == "R";
  (void)cics.xctl({.program = relative ? "RLENSC" : "RLENS1", .commarea = area, .length = 2000});
  // A successful XCTL does not come back, so this line is reached only when the transfer failed,
  // and it ends the task with no next transaction.
  cics.returnTo({});
}

// Enters a selection screen with an area the test made, as another program would.
void startsSelection(cics::Api& cics) {
  // Local copies let the lock go before the transfer. The area's own size is passed as the length,
  // so a test decides how long an area the selection screen receives.
  std::string area, target;
  {
    std::lock_guard lock(script().mutex);
    area = script().startArea;
    target = script().startTarget;
  }
  (void)cics.xctl({.program = target, .commarea = area, .length = static_cast<int>(area.size())});
  cics.returnTo({});
}

class SelectionScreens : public ::testing::Test {
 protected:
  // The server is built before the file manager exists, because the file world needs the server's
  // work directory and the manager needs the file world. The lambda therefore looks manager_ up
  // when a unit of work begins, not when it is created; no transaction may run before the
  // constructor body has filled it.
  SelectionScreens()
      : ts_([this] { return manager_->beginUnitOfWork(); }),
        world_(ts_.workDirectory()),
        standIns_(ts_.server(), {"RLENSA", "RLENS2", "RLENSD"}) {
    // CUSTPATH is a path over CUSTK whose key is the name: in "000001JONES" positions 7 to 11 are
    // JONES. CUSTR's lengths of 104 and 54 appear to the user as 100 and 50. EMPTYK gets no
    // records, and CLOSEDK differs from it only in its status.
    world_.define({.name = "CUSTK", .keyPosition = 1, .keyLength = 6, .maxRecordLength = 80,
                   .secondRecordLength = 40})
        .add("CUSTK", {"000001JONES", "000002SMITH"})
        .define({.name = "EMPTYK", .keyPosition = 1, .keyLength = 4, .maxRecordLength = 20})
        .define({.name = "CLOSEDK", .keyPosition = 1, .keyLength = 4, .maxRecordLength = 20,
                 .status = files::FileStatus::Closed})
        .define({.name = "CUSTPATH", .type = FileType::AlternatePath, .dataSetName = "C:\\CUSTPATH.VSM",
                 .baseFile = "CUSTK", .keyPosition = 7, .keyLength = 5, .maxRecordLength = 80})
        .define({.name = "CUSTR", .type = FileType::RelativeRecord, .keyPosition = 0, .keyLength = 0,
                 .maxRecordLength = 104, .secondRecordLength = 54})
        .add("CUSTR", {"RECORD ONE", "RECORD TWO"});
    // Taken from the world once the definitions above are complete. From here on the lambda given
    // to the server has a manager to call.
    manager_ = std::make_unique<files::FileManager>(world_.options());
    ts_.server().defineProgram("TSTART", &startsSelection);
    ts_.server().defineTransaction("TSTA", "TSTART");
  }

  // A new terminal, the menu, the file name, PF1: the selection screen of that file.
  ScriptedTerminal& open(std::string_view file) {
    // Starting from a fresh terminal keeps input of an earlier case out of the next one. The
    // returned reference is good only until another terminal is made, since that replaces t_.
    terminal();
    t_->type("RLNS");
    t_->press(aid::kEnter);
    t_->typeAt(4, 24, file);
    t_->press(aid::kPf1);
    return *t_;
  }
  // A new terminal on which TSTART enters `program` with `area`.
  ScriptedTerminal& enterWith(std::string_view program, const std::string& area) {
    {
      // The script must be complete before Enter is pressed below, because TSTART reads it as soon
      // as that key starts its transaction.
      std::lock_guard lock(script().mutex);
      script().startArea = area;
      script().startTarget = std::string(program);
    }
    terminal();
    t_->type("TSTA");
    t_->press(aid::kEnter);
    return *t_;
  }
  // Names run T100, T101 and so on, which keeps them at four characters. They must differ because
  // the new terminal is built before the assignment destroys the old one, so both exist for a
  // moment. The screen is cleared so that a transaction code can be typed on it.
  void terminal() {
    t_ = std::make_unique<ScriptedTerminal>(ts_.server(), "T" + std::to_string(100 + terminals_++));
    t_->clear();
  }

  // Types over a whole field: the rest of it blank, as the user would leave it.
  void fill(int position, std::string_view text, int width) {
    // Short text is padded and long text is cut to the width: "1" in a five-character field is
    // typed as "1" and four blanks. A failed assertion here leaves only this helper, and the test
    // that called it goes on.
    std::string padded(text);
    padded.resize(static_cast<std::size_t>(width), ' ');
    ASSERT_TRUE(t_->typeAt(position / 80, position % 80, padded)) << position;
  }
  // Blanks are kept, so comparisons also prove the alignment: a limit of 250 must read "  250".
  // The position is split into row and column, for instance 1454 into row 18, column 14.
  std::string shown(int position, int width) const {
    return t_->line(position / 80).substr(static_cast<std::size_t>(position % 80), static_cast<std::size_t>(width));
  }
  std::string message(int line = 2) const {
    return trimRight(t_->line((line == 1 ? pos::kMessage1 : pos::kMessage2) / 80).substr(1));
  }
  // 'I' is the unprotected, bright, modified attribute, so this answers for input fields only. A
  // protected field that lights up has another character and must be compared directly.
  bool bright(int position) const { return t_->attributeAt(position / 80, position % 80) == 'I'; }
  std::string enteredArea(std::string_view program) { return online::testing::enteredArea(standIns_, program); }

  std::unique_ptr<files::FileManager> manager_;
  TestServer ts_;
  files::testing::FileWorld world_;
  online::testing::StandIns standIns_;
  std::unique_ptr<ScriptedTerminal> t_;
  int terminals_ = 0;
};

// The figure fields of RLMAP1 and RLMAPC.
constexpr int kKeyLength = bms::at(18, 14);
constexpr int kKeyPosition = bms::at(18, 43);
constexpr int kSecondRecordLength = bms::at(19, 22);
constexpr int kMaxRecordLength = bms::at(19, 33);
// The relative-record screen has its record length in row 18, column 17, not in row 19, column 33,
// so reading it with the other constant would look at the wrong place.
constexpr int kRelativeMaxRecordLength = bms::at(18, 17);

TEST_F(SelectionScreens, FirstDisplayShowsTheFileAndTheDefaultReadLimit) {
  open("CUSTK");
  EXPECT_NE(t_->line(0).find("KEY-SEQUENCED FILE SELECTION"), std::string::npos) << t_->line(0);
  EXPECT_EQ(shown(pos::kFileName, 8), "CUSTK   ");
  EXPECT_EQ(trimRight(shown(pos::kDatasetPath, 54)), "C:\\CUSTK.VSM");
  EXPECT_EQ(shown(pos::kReadLimit, 5), "  250");
  EXPECT_EQ(shown(kKeyLength, 4), "   6");
  EXPECT_EQ(shown(kKeyPosition, 5), "    1");
  EXPECT_EQ(shown(kSecondRecordLength, 5), "   40");
  EXPECT_EQ(shown(kMaxRecordLength, 5), "   80");
  EXPECT_EQ(trimRight(shown(pos::kString[0], 40)), "");
  EXPECT_EQ(t_->cursor(), pos::kFileName);
  EXPECT_EQ(message(), "");
  EXPECT_EQ(trimRight(t_->line(23).substr(1)), trimRight(selection::kKeyHelp));

  // The relative-record screen shows the record length 4 less than the file table's.
  open("CUSTR");
  EXPECT_NE(t_->line(0).find("RELATIVE-RECORD FILE SELECTION"), std::string::npos) << t_->line(0);
  EXPECT_EQ(shown(pos::kStartKey, 5), "    1");
  EXPECT_EQ(shown(pos::kReadLimit, 5), "  250");
  EXPECT_EQ(shown(kRelativeMaxRecordLength, 5), "  100");
}

// Each case types into a fresh screen and presses PF5, which checks the input without going on to
// the list.
TEST_F(SelectionScreens, EachCheckShowsItsMessageMarksItsFieldAndTakesTheCursor) {
  struct Typed { int position; int width; std::string_view text; };
  struct Case {
    const char* what;
    std::vector<Typed> typed;
    std::string_view message;
    int cursor;
    // Fields that must be lit. Apart from the file name, which must stay normal in every case
    // here, a field lit without being listed goes unnoticed.
    std::vector<int> bright;
  };
  // CUSTK has a key of 6 and records of at most 80. The start key "0000012" has 7 characters, so
  // the cursor goes to offset 6, the first one too many. A five-character string at 77 would end
  // at 77 + 5 - 1 = 81 and is refused; at 76 it ends at 80 and passes. With two errors, the bad
  // limit "2X" and the small "eq", both fields light up but the message and the cursor belong to
  // the limit.
  const Case cases[] = {
      {"blank condition", {{pos::kString[0], 40, "ABC"}, {pos::kStart[0], 5, "1"}},
       "CONDITION 1 BLANK", pos::kOperator[0], {pos::kOperator[0]}},
      {"blank start", {{pos::kString[0], 40, "ABC"}, {pos::kOperator[0], 2, "EQ"}},
       "START1  BLANK", pos::kStart[0], {pos::kStart[0]}},
      {"zero start", {{pos::kString[0], 40, "ABC"}, {pos::kOperator[0], 2, "EQ"}, {pos::kStart[0], 5, "0"}},
       "STARTING POSITION CAN NOT BE ZERO", pos::kStart[0], {pos::kStart[0]}},
      {"start key longer than the key", {{pos::kStartKey, 50, "0000012"}},
       "LENGTH OF RIDFLD EXCEEDS KEY LENGTH. ERASE END OF FIELD AT CRS POSITION", pos::kStartKey + 6,
       {pos::kStartKey}},
      {"unrecognised argument", {{pos::kString[0], 40, "A B"}, {pos::kOperator[0], 2, "EQ"}, {pos::kStart[0], 5, "1"}},
       "UNRECOGNIZED ARGUMENT", pos::kString[0], {pos::kString[0]}},
      {"string past the longest record",
       {{pos::kString[0], 40, "\"ABCDE\""}, {pos::kOperator[0], 2, "EQ"}, {pos::kStart[0], 5, "77"}},
       "LENGTH OF STRING1 + START POSITION MORE THAN MAX RECORD LENGTH", pos::kString[0],
       {pos::kString[0], pos::kStart[0]}},
      {"read limit not numeric, and a second error",
       {{pos::kReadLimit, 5, "2X"}, {pos::kString[0], 40, "A"}, {pos::kOperator[0], 2, "eq"}, {pos::kStart[0], 5, "1"}},
       "INVALID NUMERIC DATA", pos::kReadLimit, {pos::kReadLimit, pos::kOperator[0]}},
      {"everything right", {{pos::kString[0], 40, "\"ABCDE\""}, {pos::kOperator[0], 2, "EQ"}, {pos::kStart[0], 5, "76"}},
       "", pos::kFileName, {}},
  };
  for (const Case& c : cases) {
    open("CUSTK");
    for (const Typed& typed : c.typed) fill(typed.position, typed.text, typed.width);
    t_->press(aid::kPf5);
    EXPECT_EQ(message(), c.message) << c.what;
    EXPECT_EQ(t_->cursor(), c.cursor) << c.what;
    for (int p : c.bright) EXPECT_TRUE(bright(p)) << c.what << " at " << p;
    EXPECT_EQ(bright(pos::kFileName), false) << c.what;
    EXPECT_FALSE(standIns_.last()) << c.what << ": PF5 never goes to the list";
  }
  // The start key's error also lights up the key length it exceeds.
  open("CUSTK");
  // PF1 is used here instead of PF5, to show that an error also keeps the key that normally enters
  // the list from doing so.
  fill(pos::kStartKey, "0000012", 50);
  t_->press(aid::kPf1);
  // 'Y' is protected and bright: the key length is a display field, so bright(), which looks for
  // 'I', would not recognise it.
  EXPECT_EQ(t_->attributeAt(kKeyLength / 80, kKeyLength % 80), 'Y');
  EXPECT_FALSE(standIns_.last());
}

TEST_F(SelectionScreens, TheFileTypedIsCheckedAgainstTheServerAndItsFileTable) {
  struct Case {
    std::string_view file;
    std::string_view message;
  };
  // A path typed on this screen is refused with the name of its base file. Typed on the menu, the
  // same path is replaced by the base file without a message.
  const Case cases[] = {
      {"CUSTPATH", "PLEASE ACCESS BASE FILE CUSTK"},
      {"NOSUCH", "FILE NAME UNKNOWN TO CICS"},
      {"CLOSEDK", "FILE NOT OPEN. CAN NOT PROCESS."},
      {"", "ENTER FILE NAME"},
  };
  for (const Case& c : cases) {
    open("CUSTK");
    fill(pos::kFileName, c.file, 8);
    t_->press(aid::kPf1);
    EXPECT_EQ(message(), c.message) << c.file;
    EXPECT_EQ(t_->cursor(), pos::kFileName) << c.file;
    // A blank name is asked for without being marked as wrong; a name that was typed and refused
    // is lit.
    EXPECT_EQ(bright(pos::kFileName), !c.file.empty()) << c.file;
    // No figures of another file stay on the screen (a blank name is only asked for).
    EXPECT_EQ(shown(kMaxRecordLength, 5), c.file.empty() ? "   80" : "     ") << c.file;
    EXPECT_FALSE(standIns_.last()) << c.file;
  }
  // An empty key-sequenced file can still be listed: the list will say it is empty.
  open("CUSTK");
  fill(pos::kFileName, "EMPTYK", 8);
  t_->press(aid::kPf5);
  EXPECT_EQ(message(), "");
  // 20 is EMPTYK's own length, so the figures follow the newly typed name and do not stay at
  // CUSTK's 80.
  EXPECT_EQ(shown(kMaxRecordLength, 5), "   20");

  open("CUSTK");
  t_->press(aid::kEnter);
  EXPECT_EQ(message(), "PRESSED KEY NOT DEFINED");
  // A key that sends no data back is named by its condition.
  t_->press(aid::kPa1);
  EXPECT_EQ(message(), "MAPFAIL RLMAP1");
  // The message holds the name of the screen's own map, so the other screen needs its own try.
  open("CUSTR");
  t_->press(aid::kPa1);
  EXPECT_EQ(message(), "MAPFAIL RLMAPC");
}

// Follows typed input into the area the list receives. Numbers arrive right-aligned with leading
// zeros, " 25" as 00025, and the connector " OR" arrives left-aligned as "OR ".
TEST_F(SelectionScreens, Pf1HandsTheSelectionToTheList) {
  open("CUSTK");
  fill(pos::kStartKey, "000002", 50);
  fill(pos::kReadLimit, " 25", 5);
  fill(pos::kString[0], "  \"A B\"", 40);
  fill(pos::kOperator[0], "GE", 2);
  fill(pos::kStart[0], "7", 5);
  fill(pos::kConnector[0], " OR", 3);
  fill(pos::kString[1], "X\"C1C\"", 40);
  fill(pos::kOperator[1], "NE", 2);
  fill(pos::kStart[1], "10", 5);
  t_->press(aid::kPf1);
  EXPECT_EQ(trimRight(t_->line(0)), "RLENS2 ENTERED");
  const std::string area = enteredArea("RLENS2");
  EXPECT_EQ(field(area, SessionCommarea::kScreenTag), "RLMAPM2 ");
  EXPECT_EQ(field(area, SessionCommarea::kFileName), "CUSTK   ");
  EXPECT_EQ(trimRight(field(area, SessionCommarea::kStartKey)), "000002");
  EXPECT_EQ(field(area, SessionCommarea::kReadLimit), "00025");
  EXPECT_EQ(field(area, SessionCommarea::kKeyLength), "006");
  EXPECT_EQ(field(area, SessionCommarea::kKeyPosition), "00001");
  EXPECT_EQ(field(area, SessionCommarea::kMaxRecordLength), "00080");
  // The typed text was two blanks and "A B" in quotes. The blanks and quotes are dropped, leaving
  // type C and 3 characters. The selection text further down keeps the quotes, so that the screen
  // can show the condition again as it was typed.
  EXPECT_EQ(field(area, SessionCommarea::kConditionType[0]), "C");
  EXPECT_EQ(field(area, SessionCommarea::kConditionLength[0]), "00003");
  EXPECT_EQ(trimRight(field(area, SessionCommarea::kConditionValue[0])), "A B");
  EXPECT_EQ(field(area, SessionCommarea::kConditionStart[0]), "00007");
  EXPECT_EQ(field(area, SessionCommarea::kConditionOperator[0]), "GE");
  EXPECT_EQ(field(area, SessionCommarea::kConditionConnector[0]), "OR ");
  EXPECT_EQ(field(area, SessionCommarea::kConditionType[1]), "X");
  EXPECT_EQ(trimRight(field(area, SessionCommarea::kConditionValue[1])), "C1C");
  // The third condition was never typed, so its type is blank, and so is the connector that would
  // lead to it.
  EXPECT_EQ(field(area, SessionCommarea::kConditionType[2]), " ");
  EXPECT_EQ(field(area, SessionCommarea::kConditionConnector[1]), "   ");
  EXPECT_EQ(trimRight(field(area, SessionCommarea::kSelectionText[0])), "\"A B\"");
  EXPECT_EQ(trimRight(field(area, SessionCommarea::kSelectionText[1])), "X\"C1C\"");
  // The reason is a two-byte binary number, here 15. The length must be given because the first
  // byte is zero, and a string made from the literal alone would end there.
  EXPECT_EQ(field(area, SessionCommarea::kReturnReason), std::string("\x00\x0F", 2));
}

TEST_F(SelectionScreens, ARelativeStartAbove999ReachesTheListWhole) {
  open("CUSTR");
  fill(pos::kStartKey, "1500", 5);
  fill(pos::kString[0], "\"ABCDE\"", 40);
  fill(pos::kOperator[0], "EQ", 2);
  fill(pos::kStart[0], "96", 5);  // 96 + 5 - 1 = 100, the last byte of the shorter record
  t_->press(aid::kPf1);
  const std::string area = enteredArea("RLENSD");
  // The start record number travels in five digits of its own. The key length field has three, so
  // of 1500 it can show only the last three, 500.
  EXPECT_EQ(field(area, SessionCommarea::kStartRecordNumber), "01500");
  EXPECT_EQ(field(area, SessionCommarea::kKeyLength), "500");  // all the field can hold
  EXPECT_EQ(field(area, SessionCommarea::kRelativePathFlag), "R");
  EXPECT_EQ(field(area, SessionCommarea::kMaxRecordLength), "00100");
  // 54 in the file table less 4, the same reduction that turns 104 into 100.
  EXPECT_EQ(field(area, SessionCommarea::kSecondRecordLength), "00050");

  struct Case { std::string_view typed; std::string_view message; std::string_view shown; };
  // Blank and zero both become record 1. Input that is not numeric is put back as it was typed,
  // still left-aligned, so that the user can correct it.
  const Case cases[] = {
      {"", "", "    1"},
      {"0", "", "    1"},
      {"12A", "INVALID NUMERIC DATA", "12A  "},
  };
  for (const Case& c : cases) {
    open("CUSTR");
    fill(pos::kStartKey, c.typed, 5);
    t_->press(aid::kPf5);
    EXPECT_EQ(message(), c.message) << c.typed;
    EXPECT_EQ(shown(pos::kStartKey, 5), c.shown) << c.typed;
  }
  // These two lines look at the terminal of the last case, "12A", which is the one in error. A
  // case added after it would change what they check.
  EXPECT_EQ(t_->cursor(), pos::kStartKey);
  EXPECT_TRUE(bright(pos::kStartKey));
}

TEST_F(SelectionScreens, EachReturnReasonShowsItsMessageWithTheInputsAsTyped) {
  ts_.server().defineProgram("RLENS2", &listSendsBack);
  struct Case {
    int reason;
    std::string_view line1;
    std::string_view line2;
    int cursor;
    std::vector<int> bright;
  };
  const Case cases[] = {
      {77, "", "NO RECORDS FOUND FOR CONDITIONS SPECIFIED", pos::kFileName, {pos::kFileName}},
      {79, "", "NO RECORDS FOUND FOR CONDITIONS SPECIFIED", pos::kFileName, {pos::kFileName}},
      {78, "", "NO RECORDS FOUND FOR LIMIT TO BE READ", pos::kReadLimit, {pos::kReadLimit}},
      {13, "", "FILE EMPTY", pos::kFileName, {pos::kFileName}},
      {12, "", "NO RECORDS FOUND STARTING FROM SPECIFIED RIDFLD", pos::kStartKey, {pos::kStartKey}},
      {61, "", "STRING 2 USED AS STARTING KEY. NO RECORDS FOUND", pos::kString[1],
       {pos::kStartKey, pos::kString[1], pos::kOperator[1], pos::kStart[1]}},
      {17, "ERROR CONDITION", "IOERR", pos::kFileName, {pos::kFileName}},
  };
  for (const Case& c : cases) {
    {
      std::lock_guard lock(script().mutex);
      script().returnReason = c.reason;
    }
    open("CUSTK");
    // Four characters of a six-character key: a start key may be shorter than the key, only not
    // longer.
    fill(pos::kStartKey, "0001", 50);
    fill(pos::kString[0], "  JONES", 40);
    fill(pos::kOperator[0], "EQ", 2);
    fill(pos::kStart[0], "7", 5);
    fill(pos::kConnector[0], "AND", 3);
    fill(pos::kString[1], "X\"C1\"", 40);
    fill(pos::kOperator[1], "NE", 2);
    fill(pos::kStart[1], "1", 5);
    t_->press(aid::kPf1);
    EXPECT_EQ(message(1), c.line1) << c.reason;
    EXPECT_EQ(message(2), c.line2) << c.reason;
    EXPECT_EQ(t_->cursor(), c.cursor) << c.reason;
    for (int p : c.bright) EXPECT_TRUE(bright(p)) << c.reason << " at " << p;
    EXPECT_EQ(shown(pos::kFileName, 8), "CUSTK   ") << c.reason;
    EXPECT_EQ(trimRight(shown(pos::kStartKey, 50)), "0001") << c.reason;
    // The limit was not typed in this test, so this shows that the default survives the trip as
    // well.
    EXPECT_EQ(shown(pos::kReadLimit, 5), "  250") << c.reason;
    // The string comes back without its two leading blanks, and the start positions come back
    // right-aligned; otherwise the inputs are as they were typed.
    EXPECT_EQ(trimRight(shown(pos::kString[0], 40)), "JONES") << c.reason;
    EXPECT_EQ(shown(pos::kOperator[0], 2), "EQ") << c.reason;
    EXPECT_EQ(shown(pos::kStart[0], 5), "    7") << c.reason;
    EXPECT_EQ(shown(pos::kConnector[0], 3), "AND") << c.reason;
    EXPECT_EQ(trimRight(shown(pos::kString[1], 40)), "X\"C1\"") << c.reason;
    EXPECT_EQ(trimRight(shown(pos::kString[2], 40)), "") << c.reason;
    EXPECT_EQ(shown(pos::kStart[2], 5), "     ") << c.reason;
    // Only a condition leaves the file unidentified.
    EXPECT_EQ(shown(kMaxRecordLength, 5), c.line1.empty() ? "   80" : "     ") << c.reason;
  }
}

TEST_F(SelectionScreens, TheRelativeRecordListSendsBackToItsOwnScreen) {
  ts_.server().defineProgram("RLENSD", &listSendsBack);
  struct Case { int reason; std::string_view line1; std::string_view line2; int cursor; };
  // Reason 12 is worded for record numbers here, where the key-sequenced screen speaks of RIDFLD.
  // Reason 20 is reported as a condition.
  const Case cases[] = {
      {12, "", "NO RECORDS FOUND STARTING FROM SPECIFIED RRN", pos::kStartKey},
      {20, "ERROR CONDITION", "ENDFILE", pos::kFileName},  // the file is empty
  };
  for (const Case& c : cases) {
    {
      std::lock_guard lock(script().mutex);
      script().returnReason = c.reason;
    }
    open("CUSTR");
    fill(pos::kStartKey, "1500", 5);
    fill(pos::kReadLimit, "0", 5);
    t_->press(aid::kPf1);
    EXPECT_NE(t_->line(0).find("RELATIVE-RECORD FILE SELECTION"), std::string::npos) << c.reason;
    EXPECT_EQ(message(1), c.line1) << c.reason;
    EXPECT_EQ(message(2), c.line2) << c.reason;
    EXPECT_EQ(t_->cursor(), c.cursor) << c.reason;
    EXPECT_EQ(shown(pos::kStartKey, 5), " 1500") << c.reason;
    // A limit of zero is kept and shown: leading zeros turn blank, but the last digit stays.
    EXPECT_EQ(shown(pos::kReadLimit, 5), "    0") << c.reason;
  }
}

TEST_F(SelectionScreens, AFileOfTheOtherOrganisationGoesToTheOtherScreen) {
  open("CUSTK");
  fill(pos::kFileName, "CUSTR", 8);
  t_->press(aid::kPf5);
  EXPECT_NE(t_->line(0).find("RELATIVE-RECORD FILE SELECTION"), std::string::npos) << t_->line(0);
  EXPECT_EQ(shown(pos::kFileName, 8), "CUSTR   ");
  // 104 less 4 is 100; a second reduction on the way from one screen to the other would show 96.
  EXPECT_EQ(shown(kRelativeMaxRecordLength, 5), "  100");  // reduced once, not twice

  // Goes on from the relative-record screen on the same terminal, so the way back is tested too.
  // PF1 with a file of the other organisation only changes the screen, and the list is not entered
  // until a further key.
  fill(pos::kFileName, "CUSTK", 8);
  t_->press(aid::kPf1);
  EXPECT_NE(t_->line(0).find("KEY-SEQUENCED FILE SELECTION"), std::string::npos) << t_->line(0);
  EXPECT_EQ(shown(kMaxRecordLength, 5), "   80");
  EXPECT_EQ(shown(kKeyLength, 4), "   6");
  EXPECT_FALSE(standIns_.last());
}

TEST_F(SelectionScreens, Pf3GoesBackWhereTheSessionCameFrom) {
  open("CUSTK");
  t_->press(aid::kPf3);
  EXPECT_NE(t_->line(0).find("R E C L E N S"), std::string::npos) << t_->line(0);
  EXPECT_EQ(t_->cursor(), 4 * 80 + 24);  // the menu's name field

  // An area as the pick list would hand it over. Session mode D decides the way back: without it
  // the session returns to the menu, as above.
  std::string area(2000, ' ');
  bytes::Area a(area);
  a.setText(SessionCommarea::kScreenTag, "RLMAP0  ");
  a.setText(SessionCommarea::kFileName, "CUSTK");
  a.setText(SessionCommarea::kKeyLength, "006");
  a.setText(SessionCommarea::kSessionMode, "D");  // entered from the file pick list
  enterWith("RLENS1", area);
  // Clear leaves the screen as PF3 does, although it sends no fields back.
  t_->press(aid::kClear);
  EXPECT_EQ(trimRight(t_->line(0)), "RLENSA ENTERED");
  EXPECT_EQ(field(enteredArea("RLENSA"), SessionCommarea::kScreenTag), "RLMAPM1 ");
}

TEST_F(SelectionScreens, TypedOnAClearScreenTheyOnlyAnswerTheirStartText) {
  for (std::string_view transid : {"RL01", "RL0C"}) {
    terminal();
    t_->type(transid);
    t_->press(aid::kEnter);
    EXPECT_EQ(trimRight(t_->line(0)), "START 'RECLENS' FROM TRANSACTION 'RLNS'") << transid;
    // No conversation was started: the next key finds no program waiting for it.
    t_->press(aid::kPf5);
    // Had the program left a transaction code behind for the terminal, PF5 would have entered it
    // again instead of getting this answer.
    EXPECT_NE(t_->line(0).find("IS NOT DEFINED"), std::string::npos) << t_->line(0);
  }
  EXPECT_FALSE(standIns_.last());
}

TEST_F(SelectionScreens, AnAreaFromNowhereEndsTheTask) {
  for (std::string_view program : {"RLENS1", "RLENSC"}) {
    std::string area(2000, ' ');
    // RLMAPM3 is a tag neither program accepts as a place to come from. Each names its own
    // transaction in the message, which shows which of the two gave up.
    bytes::Area(area).setText(SessionCommarea::kScreenTag, "RLMAPM3 ");
    enterWith(program, area);
    EXPECT_EQ(trimRight(t_->line(0)), program == "RLENS1" ? "COMMAREA RL01 LOST" : "COMMAREA RL0C LOST");
  }
}

TEST_F(SelectionScreens, AMissingNextProgramIsReportedAndTheScreenStays) {
  online::testing::makeAbsent(ts_.server(), "RLENS2", ts_.workDirectory());
  online::testing::makeAbsent(ts_.server(), "RLENSA", ts_.workDirectory());
  std::string fromPickList(2000, ' ');
  bytes::Area a(fromPickList);
  a.setText(SessionCommarea::kScreenTag, "RLMAP0  ");
  a.setText(SessionCommarea::kFileName, "CUSTK");
  a.setText(SessionCommarea::kSessionMode, "D");
  struct Case { std::uint8_t key; std::string_view message; };
  // PF1 needs RLENS2, and PF3 needs RLENSA because the area says mode D. One missing program is
  // named in its message and the other is not.
  const Case cases[] = {{aid::kPf1, "PROGRAM RLENS2 NOT AVAILABLE"}, {aid::kPf3, "NEXT PROGRAM NOT AVAILABLE"}};
  for (const Case& c : cases) {
    enterWith("RLENS1", fromPickList);
    fill(pos::kFileName, "CUSTK", 8);
    t_->press(c.key);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(shown(pos::kFileName, 8), "CUSTK   ");
    EXPECT_EQ(t_->cursor(), pos::kFileName);
    t_->press(aid::kPf5);  // the next key is an ordinary one of this screen
    // An empty message proves both that the old one is gone and that the conversation survived the
    // failed transfer.
    EXPECT_EQ(message(), "") << c.message;
  }
}

TEST_F(SelectionScreens, APathTypedOnTheMenuArrivesAsItsBaseFile) {
  open("CUSTPATH");
  EXPECT_EQ(shown(pos::kFileName, 8), "CUSTK   ");
  EXPECT_EQ(message(), "");
  t_->press(aid::kPf1);
  // The list is told of no alternate index: once the menu has replaced the path, the session is
  // one over the base file.
  EXPECT_EQ(field(enteredArea("RLENS2"), SessionCommarea::kAlternateIndexFlag), " ");
}

}  // namespace
