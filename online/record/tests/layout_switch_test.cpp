// PF1 on the scripted terminal: straight to the layout view for a stored layout, through the
// real layout pick list otherwise, and the page shown again when the user comes back.
#include "view_fixture.h"

namespace recordview::testing {
namespace {

using server::testing::trimRight;

// RLENSF as it goes back: PF3 hands the relative-record view only the first 1000 bytes.
void relativeLayoutView(cics::Api& cics) {
  // Copied before anything else, because the same area is handed on by whichever call follows.
  const std::string area(cics.commarea().begin(), cics.commarea().end());
  // The first run is entered by XCTL and ends by waiting for a key with the whole area. The key
  // starts the function again with another EIBFN, and that run takes the way back below.
  if (cics.eib().eibfn == cics::fn::kXctl) cics.returnTo({.transid = "TL0F", .commarea = area, .length = 2000});
  // Whatever key was pressed, the view called next finds PF3 in EIBAID.
  cics.eib().eibaid = aid::kPf3;
  (void)cics.xctl({.program = "RLENSE", .commarea = area, .length = SessionCommarea::kHalfLength});
  // Reached only when the transfer fails, so that a broken setup shows up as an abend.
  cics.abend("TL0X");
}

// leaveAPage presses PF8 on screen row 17, the character row of the fifth triple, so the page
// starts at 1 + 4 * 64 = 257. Its ASSERT_EQ leaves only the helper: the calling test records the
// failure but carries on.
class LayoutSwitch : public ViewTest {
 protected:
  // Page 257 in hex form, the cursor left on row 9.
  void leaveAPage(bool relative, const std::string& record) {
    enterEither(relative, record, 'X');
    t_.press(aid::kPf8, 8 + 9, 10);  // triple 5 to the top: from byte 257
    ASSERT_EQ(label(0), "  256");
  }
};

// The stored name goes into an 8-character field, hence the blank after CUSTLAY. The record is
// changed while the other view is up, so the page checked afterwards must come from a new read and
// not from saved data.
TEST_F(LayoutSwitch, ANamedLayoutGoesStraightToTheLayoutViewAndPf3ComesBackToThePage) {
  storeLayout("CUSTLAY");
  struct Case { bool relative; std::string_view view; };
  for (const Case& c : {Case{false, "RLENS4"}, Case{true, "RLENSF"}}) {
    const std::string record = keyed(1000);
    leaveAPage(c.relative, record);
    t_.typeAt(kCommandRow, 13, "CUSTLAY");
    t_.press(aid::kPf1, 9, 20);
    const Entry e = entered(c.view);
    EXPECT_EQ(fieldOf(e.area, SessionCommarea::kLayoutName), "CUSTLAY ");
    EXPECT_EQ(fieldOf(e.area, SessionCommarea::kDisplayMode), "X");
    EXPECT_EQ(queueItems("RLN0"), 0) << "no pick list, nothing saved";

    std::string changed = record;  // changed while the layout view was shown
    changed[300] = 'Q';
    if (c.relative)
      world_.addAt(kRelativeFile, 4, changed);
    else
      world_.add(kKeyFile, {changed});
    t_.press(aid::kPf3);
    EXPECT_EQ(label(0), "  256");
    EXPECT_EQ(line(0), changed.substr(256, 64));
    EXPECT_EQ(line(1)[300 - 256], '5') << "still in hex form";
    EXPECT_EQ(t_.cursor(), 9 * 80 + 20);
    EXPECT_EQ(message(), "");
  }
}

// The stub returns 1000 of the 2000 bytes, yet the page, the hex form, the cursor, the record
// number and the find argument must all be as they were. The last PF5 is pressed on a blank
// command line, so it can find byte 269 only with the argument kept from before.
TEST_F(LayoutSwitch, TheRelativeLayoutViewComesBackWithHalfTheAreaAndNothingIsLost) {
  ts_.server().defineProgram("RLENSF", &relativeLayoutView);
  storeLayout("CUSTLAY");
  const std::string record = keyed(1000);
  leaveAPage(true, record);
  commandKey("\"ijkl\"", aid::kPf5);  // an argument to repeat afterwards
  ASSERT_EQ(message(), "'\"ijkl\"' STARTS AT 269 BYTE");
  t_.typeAt(kCommandRow, 13, "CUSTLAY");
  t_.press(aid::kPf1, 10, 30);
  t_.press(aid::kPf3);
  EXPECT_EQ(label(0), "  256");
  EXPECT_EQ(line(1)[0], '5') << "hex form: byte 257 is 'W'";
  EXPECT_EQ(t_.cursor(), 10 * 80 + 30);
  EXPECT_EQ(header(3, 39, 5), "    4");
  t_.press(aid::kPf5, kCommandRow, 13);
  EXPECT_EQ(message(), "'\"ijkl\"' STARTS AT 269 BYTE");
}

// Only the first 8 characters of what is typed are looked up, so CUSTLAYOUT-LONG finds CUSTLAYO.
// The refused name stays on the line and is blanked before the next one is typed.
TEST_F(LayoutSwitch, ALayoutThatIsNotStored) {
  storeLayout("CUSTLAYO");
  enterKeySequenced(keyed(100));
  commandKey("NOSUCH", aid::kPf1);
  EXPECT_EQ(message(), "MAP NOT FOUND");
  EXPECT_TRUE(commandBright());
  EXPECT_EQ(t_.cursor(), kCommandPosition);
  t_.typeAt(kCommandRow, 13, std::string(64, ' '));
  commandKey("CUSTLAYOUT-LONG", aid::kPf1);  // the first 8 characters name it
  EXPECT_EQ(fieldOf(entered("RLENS4").area, SessionCommarea::kLayoutName), "CUSTLAYO");
}

// RLN0 holds one item while the pick list is up and must be empty after the return. The second
// ENTER has to ask for confirmation again: had the pending one survived the round trip, that key
// would confirm the update instead.
TEST_F(LayoutSwitch, WithoutANameThePickListChoosesAndPf3ThereComesBack) {
  storeLayout("CUSTLAY");
  storeLayout("ORDERLAY");
  struct Case { bool relative; std::string_view caller; };
  for (const Case& c : {Case{false, "RLENS3  "}, Case{true, "RLENSE  "}}) {
    const std::string record = keyed(1000);
    leaveAPage(c.relative, record);
    t_.press(aid::kEnter, 10, 10);  // a confirmation pending: dropped by the way back
    t_.press(aid::kPf1, 11, 30);
    EXPECT_EQ(t_.line(5).substr(1, 7), "CUSTLAY") << "the layout pick list";
    EXPECT_EQ(queueItems("RLN0"), 1);
    t_.press(aid::kPf3);
    EXPECT_EQ(label(0), "  256");
    EXPECT_EQ(t_.cursor(), 11 * 80 + 30);
    EXPECT_EQ(queueItems("RLN0"), 0);
    t_.press(aid::kEnter);
    EXPECT_EQ(message(), "PRESS ENTER TO CONFIRM UPDATE");
    t_.press(aid::kPf3);  // to the list, with what the view saved for the pick list
    EXPECT_EQ(fieldOf(entered(c.relative ? "RLENSD" : "RLENS2").area, SessionCommarea::kCallerProgram), c.caller);
  }
}

// With nothing to choose from, PF1 leaves the page and the cursor alone, and the layout name
// passed on by PF3 is still eight blanks.
TEST_F(LayoutSwitch, NoLayoutStoredAtAll) {
  for (bool relative : {false, true}) {
    const std::string record = keyed(1000);
    leaveAPage(relative, record);
    t_.press(aid::kPf1, 12, 40);
    EXPECT_EQ(message(), "NO MAP FOUND");
    EXPECT_EQ(label(0), "  256");
    EXPECT_EQ(t_.cursor(), 12 * 80 + 40);
    t_.press(aid::kPf3);
    EXPECT_EQ(fieldOf(entered(relative ? "RLENSD" : "RLENS2").area, SessionCommarea::kLayoutName), "        ");
  }
}

// An empty name takes the way through RLN001, a typed one goes straight to the layout view, and
// each transfer fails in turn. Nothing may remain in RLN0. The relative view leaves the cursor
// where it was, the other puts it on the command line.
TEST_F(LayoutSwitch, AFailedTransferKeepsTheConversation) {
  storeLayout("CUSTLAY");
  online::testing::makeAbsent(ts_.server(), "RLENS4", ts_.workDirectory());
  online::testing::makeAbsent(ts_.server(), "RLENSF", ts_.workDirectory());
  online::testing::makeAbsent(ts_.server(), "RLN001", ts_.workDirectory());
  struct Case { bool relative; std::string_view name, message; };
  const Case cases[] = {
      {false, "CUSTLAY", "PROGRAM RLENS4 NOT AVAILABLE"},
      {true, "CUSTLAY", "PROGRAM RLENSF NOT AVAILABLE"},
      {false, "", "PROGRAM RLN001 NOT AVAILABLE"},
      {true, "", "PROGRAM RLN001 NOT AVAILABLE"},
  };
  for (const Case& c : cases) {
    enterEither(c.relative, keyed(100));
    if (!c.name.empty()) t_.typeAt(kCommandRow, 13, c.name);
    t_.press(aid::kPf1, 6, 20);
    EXPECT_EQ(message(), c.message) << c.relative << c.name;
    EXPECT_EQ(t_.cursor(), c.relative ? 6 * 80 + 20 : kCommandPosition);
    EXPECT_EQ(queueItems("RLN0"), 0);
    // The 100 bytes fit on one page, so PF8 has nothing further to show; its usual message proves
    // that the conversation goes on.
    t_.press(aid::kPf8, kCommandRow, 13);
    EXPECT_EQ(message(), "NO MORE - LAST BYTE SHOWN") << "the next key is handled as usual";
  }
}

}  // namespace
}  // namespace recordview::testing
