// The layout pick list on the scripted terminal, entered from a test program that hands
// over the way the character/hex record view does; stand-ins for the views it transfers
// to, the file pick list and the menu.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "online/session_commarea.h"
#include "pick_fixture.h"
#include "picklist/rlmapma.h"

namespace {

using online::SessionCommarea;
using server::testing::trimRight;
namespace aid = cics::aid;

// The record view's area: every byte told apart, so that a byte the list left changed
// shows.
std::string recordViewArea(std::string_view caller, char sessionMode) {
  online::SessionCommareaCopy area;
  // The pattern goes in first, because the setters below overwrite only their own fields and leave
  // the letters around them.
  for (std::size_t i = 0; i < area.bytes().size(); ++i) area.bytes()[i] = static_cast<char>('A' + i % 26);
  area.setText(SessionCommarea::kCallerProgram, caller);
  area.setFlag(SessionCommarea::kSessionMode, sessionMode);
  // A name no test stores, so a list that forgets to put in the chosen layout hands on NOSUCH and
  // fails the comparison.
  area.setText(SessionCommarea::kLayoutName, "NOSUCH");
  area.setNumber(SessionCommarea::kRecordItem, 7);
  area.setNumber(SessionCommarea::kFirstItemOnPage, 3);
  area.setNumber(SessionCommarea::kLastItemOnPage, 9);
  area.setNumber(SessionCommarea::kItemsWritten, 12);
  return std::string(area.bytes().begin(), area.bytes().end());
}

// TRV: the record view's PF1 without a stored layout: its area into RLN0 + terminal id,
// item 1, and over to RLN001.
std::mutex handOverMutex;
// Carries the area from the test body to recordView, which is started by transaction id and
// receives nothing but the Api. Both sides hold handOverMutex while they touch it.
std::string handOverArea;
void recordView(cics::Api& cics) {
  std::string area;
  {
    // Copied under the lock, which is released again before the first CICS call.
    std::lock_guard lock(handOverMutex);
    area = handOverArea;
  }
  // WRITEQ appends, so the old queue has to go first for the area to become item 1. The locate
  // test, for one, enters again without having left the list. The DELETEQ result is dropped
  // because on a first entry there is no queue to delete.
  const std::string queue = "RLN0" + std::string(cics.eib().terminalId());
  (void)cics.deleteq(queue);
  int item = 0;
  cics::raise(cics.writeq({.queue = queue, .from = area, .length = static_cast<int>(area.size()), .item = &item}));
  (void)cics.xctl({.program = "RLN001", .commarea = area, .length = static_cast<int>(area.size())});
  // A successful XCTL does not come back, so this text reaches the screen only when the transfer
  // failed.
  const std::string failed = "RLN001 NOT REACHED";
  cics::raise(cics.sendText({.from = failed, .length = static_cast<int>(failed.size()), .erase = true}));
  cics.returnTo({});
}

class LayoutPickList : public picklist::testing::PickListTest {
 protected:
  // RLENS3 and RLENSE are the callers, RLENS4 and RLENSF the field views PF1 leads to from them,
  // RLENSA and RLENS0 the targets of CLEAR.
  LayoutPickList() : PickListTest({"RLENS3", "RLENSE", "RLENS4", "RLENSF", "RLENSA", "RLENS0"}) {
    ts_.server().defineProgram("TRECVIEW", &recordView);
    ts_.server().defineTransaction("TRV", "TRECVIEW");
  }

  void storeLayouts() {
    storeLayout("CUSTLAY", "CUSTOMER-RECORD");
    storeLayout("ORDERLAY", "ORDER-RECORD");
    storeLayout("STOCKLAY", "STOCK-ITEM");
  }
  // The record view `caller` hands over with sessionMode `mode`.
  std::string enterFrom(std::string_view caller, char mode = 'F') {
    std::string area = recordViewArea(caller, mode);
    {
      // The lock ends before the run, because recordView takes the same mutex.
      std::lock_guard lock(handOverMutex);
      handOverArea = area;
    }
    run("TRV");
    return area;
  }
  // Checks that the last program entered is the expected one and was reached by XCTL, then returns
  // the area it got. An ASSERT cannot be used in a function that returns a value, hence the
  // explicit return when nothing was entered.
  std::string enteredArea(std::string_view program) {
    const auto last = standIns_.last();
    EXPECT_TRUE(last) << "no program was entered";
    if (!last) return {};
    EXPECT_EQ(last->program, program);
    EXPECT_EQ(last->fn, cics::fn::kXctl);
    return last->commarea;
  }
};

TEST_F(LayoutPickList, ListsEveryStoredLayout) {
  storeLayouts();
  ready();
  enterFrom("RLENS3");
  EXPECT_EQ(title(), "MAPS: ");
  EXPECT_EQ(trimRight(line(1)), "CUSTLAY   CUSTOMER-RECORD");
  EXPECT_EQ(trimRight(line(3)), "STOCKLAY  STOCK-ITEM");
  EXPECT_EQ(total(), "   3");
  EXPECT_EQ(message(), "POSITION CURSOR PRESS PF1 TO MAP RECORD");
  EXPECT_EQ(trimRight(screenLine(23).substr(1)),
            "PF:  1-MAP RECORD              3-EXIT          5-LOCATE        7/8-DOWN/UP");
  // 253 is 3 * 80 + 13, row 3 and column 13 counted from 0.
  EXPECT_EQ(cursor(), 253);
  EXPECT_EQ(queueItems("RLN1"), 3u);
  EXPECT_EQ(queueItems("RLN0"), 1u) << "the record view's area waits";
}

TEST_F(LayoutPickList, Pf1HandsTheViewsOwnAreaWithTheLayoutToTheMatchingFieldView) {
  storeLayouts();
  ready();
  struct Case { std::string_view caller, view; };
  for (const Case& c : {Case{"RLENS3", "RLENS4"}, Case{"RLENSE", "RLENSF"}}) {
    std::string expected = enterFrom(c.caller);
    pressOnLine(aid::kPf1, 2);
    // ORDERLAY fills all eight positions, so the length stays the same. Every other byte, the item
    // numbers 7, 3, 9 and 12 included, must arrive as it was handed over.
    expected.replace(static_cast<std::size_t>(SessionCommarea::kLayoutName.offset), 8, "ORDERLAY");
    EXPECT_EQ(enteredArea(c.view), expected) << c.caller;
    EXPECT_EQ(queueItems("RLN1"), 0u);
    EXPECT_EQ(queueItems("RLN0"), 0u);
  }
}

TEST_F(LayoutPickList, Pf1TakesTheFirstToTheLastLineShownOnAnyPage) {
  // A page shows 16 lines, so 20 layouts leave four for the second page.
  for (int n = 1; n <= 20; ++n) storeLayout(picklist::testing::numberedName("LAY", n), "");
  ready();
  // The second page holds items 17 to 20 on lines 1 to 4.
  struct Case { int line; std::string_view layout; };
  // Names are padded to eight because the replacement below swaps exactly eight characters; a
  // shorter one would shrink the expected area.
  for (const Case& c : {Case{1, "LAY17   "}, Case{4, "LAY20   "}}) {
    std::string expected = enterFrom("RLENS3");
    pressOnLine(aid::kPf8, 0);
    ASSERT_EQ(first(), "  17");
    pressOnLine(aid::kPf1, c.line);
    expected.replace(static_cast<std::size_t>(SessionCommarea::kLayoutName.offset), 8, c.layout);
    EXPECT_EQ(enteredArea("RLENS4"), expected) << c.line;
  }
  enterFrom("RLENS3");
  pressOnLine(aid::kPf8, 0);
  pressOnLine(aid::kPf1, 5);
  EXPECT_EQ(message(), "CURSOR NOT POSITIONED AGAINST MAP NAME");
}

TEST_F(LayoutPickList, Pf3GivesTheCallerItsAreaBackAsItSavedIt) {
  storeLayouts();
  ready();
  std::string expected = enterFrom("RLENSE");
  pressOnLine(aid::kPf8, 0);  // the list's counters change in the area it shows
  press(aid::kPf3);
  // Compared without any replacement: the layout name must still be NOSUCH and the page counters 3
  // and 9.
  EXPECT_EQ(enteredArea("RLENSE"), expected);
  EXPECT_EQ(queueItems("RLN1"), 0u);
  EXPECT_EQ(queueItems("RLN0"), 0u);
}

TEST_F(LayoutPickList, WithNoLayoutStoredTheCallerIsEnteredAtOnceWithNomap) {
  ready();
  // No key is pressed after this; the transfer back has to happen during the entry itself.
  std::string expected = enterFrom("RLENS3");
  expected.replace(static_cast<std::size_t>(SessionCommarea::kLayoutName.offset), 8, "NOMAP   ");
  EXPECT_EQ(enteredArea("RLENS3"), expected);
  EXPECT_EQ(queueItems("RLN0"), 0u);
}

TEST_F(LayoutPickList, ClearLeavesForTheFilePickListOrTheMenu) {
  storeLayouts();
  ready();
  struct Case { char mode; std::string_view target; };
  for (const Case& c : {Case{'D', "RLENSA"}, Case{'F', "RLENS0"}}) {
    const std::string expected = enterFrom("RLENS3", c.mode);
    press(aid::kClear);
    const auto last = standIns_.last();
    // ASSERT rather than EXPECT, since the lines below dereference the result.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->program, c.target);
    EXPECT_EQ(last->aid, aid::kClear) << "the file pick list restores its own list on CLEAR";
    EXPECT_EQ(last->commarea, expected);
  }
}

TEST_F(LayoutPickList, KeysAndCursorPlacesThatChooseNothing) {
  storeLayouts();
  ready();
  enterFrom("RLENS3");
  struct Case { std::uint8_t key; int line; std::string_view message; int cursor; };
  const Case cases[] = {
      {aid::kPf1, 0, "CURSOR NOT POSITIONED AGAINST MAP NAME", 253},
      {aid::kPf1, 4, "CURSOR NOT POSITIONED AGAINST MAP NAME", (picklist::kFirstLineRow + 3) * 80 + 5},
      {aid::kPf6, 1, "PRESSED KEY NOT DEFINED", 253},
      {aid::kEnter, 1, "PRESSED KEY NOT DEFINED", 253},
  };
  // One entry serves all cases, as none of these keys leaves the list.
  for (const Case& c : cases) {
    pressOnLine(c.key, c.line);
    EXPECT_EQ(message(), c.message) << c.line;
    EXPECT_EQ(cursor(), c.cursor) << c.line;
    EXPECT_EQ(firstNames(3), "CUSTLAY ORDERLAY STOCKLAY");
    EXPECT_EQ(trimRight(screenLine(23).substr(1)),
              "PF:  1-MAP RECORD              3-EXIT          5-LOCATE        7/8-DOWN/UP");
  }
  EXPECT_FALSE(standIns_.last());
}

TEST_F(LayoutPickList, LocateTakesTheFirstEightPositions) {
  storeLayouts();
  ready();
  struct Case { std::string_view typed, message, firstLine; int brightLine; };
  const Case cases[] = {
      {"ORDERLAYXYZ", "", "ORDERLAY", 1},
      {"  STOCK", "", "ORDERLAY", 2},
      {"ZZZ", "NOT FOUND", "CUSTLAY", 0},
      {"", "ENTER MAP NAME TO FIND", "CUSTLAY", 0},
  };
  for (const Case& c : cases) {
    // Entered again for each case, so that the page and the bright line of the case before do not
    // carry over.
    enterFrom("RLENS3");
    command(c.typed);
    press(aid::kPf5);
    EXPECT_EQ(message(), c.message) << c.typed;
    EXPECT_EQ(name(1), c.firstLine) << c.typed;
    // A brightLine of 0 matches no n and so demands that all three lines are dark.
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(bright(n), n == c.brightLine) << c.typed << " line " << n;
  }
}

TEST_F(LayoutPickList, AMissingFieldViewIsReportedAndTheSavedAreaIsThenGone) {
  storeLayouts();
  ready();
  online::testing::makeAbsent(ts_.server(), "RLENS4", ts_.workDirectory());
  enterFrom("RLENS3");
  pressOnLine(aid::kPf1, 1);
  EXPECT_EQ(message(), "PROGRAM RLENS4 NOT AVAILABLE");
  EXPECT_EQ(cursor(), picklist::kFirstLineRow * 80 + 5);
  // Both queues are gone although the transfer failed. The list stays usable for paging, but PF3
  // then has no saved area to give back and abends.
  EXPECT_EQ(queueItems("RLN1"), 0u);
  EXPECT_EQ(queueItems("RLN0"), 0u);
  pressOnLine(aid::kPf8, 0);
  EXPECT_EQ(message(), "NO MORE");
  press(aid::kPf3);
  EXPECT_EQ(trimRight(screenLine(0)), "ABEND 'COMM' IN RLN1");
  EXPECT_FALSE(standIns_.last());
}

TEST_F(LayoutPickList, AFailedReturnToTheCallerEndsTheTask) {
  storeLayouts();
  ready();
  online::testing::makeAbsent(ts_.server(), "RLENS3", ts_.workDirectory());
  enterFrom("RLENS3");
  press(aid::kPf3);
  // Unlike a missing field view, a missing caller leaves no list to go on with.
  EXPECT_EQ(trimRight(screenLine(0)), "ABEND 'EXIT' IN RLN1");
}

TEST_F(LayoutPickList, TypedOnAClearScreenSaysHowToStart) {
  ready();
  // Started directly instead of through TRV, so no area is handed over.
  run("RLN1");
  EXPECT_EQ(trimRight(screenLine(0)), "START 'RECLENS' FROM TRANSACTION 'RLNS'");
}

}  // namespace
