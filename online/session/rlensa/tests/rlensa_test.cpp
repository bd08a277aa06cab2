// The file and layout pick list on the scripted terminal, entered from the real menu over a
// real file table and control file; stand-ins for the selection screens, the layout
// display and the print program.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "formats/control_file.h"
#include "online/session_commarea.h"
#include "online/testing/handed_area.h"
#include "pick_fixture.h"
#include "picklist/rlmapma.h"

namespace {

using files::FileStatus;
using files::FileType;
using online::SessionCommarea;
using online::testing::field;
using picklist::testing::numberedName;
using server::testing::trimRight;
namespace aid = cics::aid;

// Works on a copy, so the area handed over stays as it was. The result is empty if the field does
// not hold a number.
std::optional<std::int64_t> number(const std::string& area, const bytes::Field& f) {
  std::string copy = area;
  return bytes::Area(copy).number(f);
}

// The print program: answers the 15-byte probe at once; started, it keeps the request.
std::mutex printMutex;
// Filled by printProgram and read by the tests, both under printMutex; printProbes follows the
// same rule.
std::vector<std::string> printRequests;
int printProbes = 0;
// One program plays both parts and tells them apart by the length of its commarea. A start brings
// its data through RETRIEVE instead.
void printProgram(cics::Api& cics) {
  if (cics.eib().eibcalen == SessionCommarea::kPrintProbeLength) {
    std::lock_guard lock(printMutex);
    ++printProbes;
    cics.returnTo({});
  }
  std::string request(SessionCommarea::kLength, '\0');
  // Goes in as the room available and comes back as the length retrieved, to which the request is
  // then cut, so that a test can check its true size.
  int length = SessionCommarea::kLength;
  if (cics.retrieve({.into = request, .length = &length}) == cics::Resp::Normal) {
    request.resize(static_cast<std::size_t>(length));
    std::lock_guard lock(printMutex);
    printRequests.push_back(request);
  }
  cics.returnTo({});
}

class PickList : public picklist::testing::PickListTest {
 protected:
  PickList() : PickListTest({"RLENS1", "RLENSC", "RLENSB"}) {
    standIns_.goBack("RLENS1", "RL01", "RLENSA");
    standIns_.goBack("RLENSC", "RL0C", "RLENSA");
    standIns_.goBack("RLENSB", "RL0B", "RLENSA");
    ts_.server().defineProgram("RLENS5", &printProgram);
    std::lock_guard lock(printMutex);
    // These variables outlive a single test, so each test starts by emptying them.
    printRequests.clear();
    printProbes = 0;
  }

  // The four organisations, a path over each selectable base, and a file the table holds
  // but the server does not.
  void defineMixedFiles() {
    defineFile({.name = "CUSTKSDS", .keyPosition = 1, .keyLength = 6, .maxRecordLength = 80,
                .secondRecordLength = 40, .description = "CUSTOMER MASTER"});
    defineFile({.name = "CUSTRRDS", .group = "SALES", .type = FileType::RelativeRecord, .keyPosition = 0,
                .maxRecordLength = 104, .description = "CUSTOMERS BY NUMBER"});
    defineFile({.name = "CUSTPATH", .type = FileType::AlternatePath, .baseFile = "CUSTKSDS", .keyPosition = 7,
                .keyLength = 10, .maxRecordLength = 80, .description = "CUSTOMERS BY NAME"});
    defineFile({.name = "ORDERLOG", .type = FileType::EntrySequenced, .maxRecordLength = 120,
                .description = "ORDER LOG"});
    defineFile({.name = "RRDSPATH", .group = "SALES", .type = FileType::AlternatePath, .baseFile = "CUSTRRDS", .keyPosition = 1,
                .keyLength = 4, .maxRecordLength = 104});
    // This one is in the file table alone. The list has to leave it out, which makes six entries
    // here: five of these files and RLFILE.
    defineFile({.name = "NOTINST", .keyLength = 4, .maxRecordLength = 80, .status = FileStatus::NotInstalled});
  }
  // FILE02, FILE04, ... FILE80, and FILE11 in the table only.
  void defineFortyFiles() {
    // Even numbers only, which leaves gaps between the names: tests locate a name in a gap or
    // define a file there. With RLFILE the list has 41 entries.
    for (int n = 2; n <= 80; n += 2)
      defineFile({.name = numberedName("FILE", n), .keyLength = 4, .maxRecordLength = 80});
    defineFile({.name = "FILE11", .keyLength = 4, .maxRecordLength = 80, .status = FileStatus::NotInstalled});
  }
  void defineLayouts() {
    // The second argument is the record name, which the list shows as the description; NOFIELDS
    // has none.
    storeLayout("CUSTLAY", "CUSTOMER-RECORD");
    storeLayout("NOFIELDS", "");
    storeLayout("ORDERLAY", "ORDER-RECORD");
  }

  std::string enteredArea(std::string_view program) { return online::testing::enteredArea(standIns_, program); }
  // The menu shows its notice in row 20, where the first column is not part of the text.
  std::string menuMessage() const { return trimRight(screenLine(20).substr(1)); }
};

// Covers the first page as a whole: order, organisation, counters, message, key line, cursor and
// the number of queue items. RLFILE is itself a defined file and so appears in its own list.
TEST_F(PickList, ShowsEveryDefinedFileInKeyOrderWithItsOrganisationAndTheTotal) {
  defineMixedFiles();
  ready();
  fromMenu("", aid::kPf1);
  EXPECT_EQ(title(), "FILES:");
  EXPECT_EQ(trimRight(line(1)), "CUSTKSDS  RECLENS   KSDS  CUSTOMER MASTER");
  EXPECT_EQ(trimRight(line(2)), "CUSTPATH  RECLENS   INDX  CUSTOMERS BY NAME");
  EXPECT_EQ(trimRight(line(3)), "CUSTRRDS  SALES     RRDS  CUSTOMERS BY NUMBER");
  EXPECT_EQ(trimRight(line(4)), "ORDERLOG  RECLENS   ESDS  ORDER LOG");
  EXPECT_EQ(name(5), "RLFILE");
  EXPECT_EQ(name(6), "RRDSPATH");
  EXPECT_EQ(trimRight(line(7)), "") << "NOTINST is not defined to the server";
  EXPECT_EQ(total(), "   6");
  EXPECT_EQ(first(), "   1");
  EXPECT_EQ(last(), "   6");
  EXPECT_EQ(message(), "POSITION CURSOR PRESS PF1 TO PROCESS FILE");
  EXPECT_EQ(trimRight(screenLine(23).substr(1)),
            "PF:  1 - PROCESS FILE          3-EXIT            5-LOCATE       7/8-DOWN/UP");
  // Row 3, column 13, counted from 0: 3 * 80 + 13, the start of the command field.
  EXPECT_EQ(cursor(), 253);
  EXPECT_EQ(queueItems("RLQA"), 6u);
}

// The cases cover a prefix with several matches, one with a single match, the asterisk alone,
// which lists everything, and a prefix on the layout list, where ORDERLOG must not appear because
// it is a file.
TEST_F(PickList, AGenericNameListsTheNamesWithItsPrefix) {
  defineMixedFiles();
  defineLayouts();
  ready();
  struct Case { std::string_view typed; std::uint8_t key; std::string_view names; };
  const Case cases[] = {
      {"CUST*", aid::kPf1, "CUSTKSDS CUSTPATH CUSTRRDS"},
      {"CUSTK*", aid::kPf1, "CUSTKSDS"},
      {"*", aid::kPf1, "CUSTKSDS CUSTPATH CUSTRRDS ORDERLOG RLFILE RRDSPATH"},
      {"O*", aid::kPf2, "ORDERLAY"},
  };
  for (const Case& c : cases) {
    fromMenu(c.typed, c.key);
    // The number of names is one more than the blanks between them: "CUSTKSDS CUSTPATH CUSTRRDS"
    // has two blanks, so three names.
    const int count = static_cast<int>(std::count(c.names.begin(), c.names.end(), ' ')) + 1;
    EXPECT_EQ(firstNames(count), c.names) << c.typed;
    // The line after the last expected name is empty, which shows that nothing else was listed.
    EXPECT_EQ(name(count + 1), "") << c.typed;
    EXPECT_EQ(std::stoi(total()), count) << c.typed;
  }
}

// Both lists are tried with a blank and with a generic name, giving four cases. The notice differs
// for layouts, and the typed name returns to the menu only if it was generic.
TEST_F(PickList, NothingToListGoesBackToTheMenuWithItsNotice) {
  // Not even the control file is defined to the server.
  defineFile({.name = "RLFILE", .keyLength = 25, .maxRecordLength = 150, .status = FileStatus::NotInstalled});
  defineFile({.name = "ORDERLOG", .keyLength = 4, .maxRecordLength = 80, .status = FileStatus::NotInstalled});
  ready();
  struct Case { std::string_view typed; std::uint8_t key; std::string_view message; std::string_view nameShown; };
  const Case cases[] = {
      {"", aid::kPf1, "NO FILES FOUND", ""},
      {"ORD*", aid::kPf1, "NO FILES FOUND", "ORD*"},
      {"", aid::kPf2, "NO MAP FOUND", ""},
      {"ORD*", aid::kPf2, "NO MAPS FOUND", "ORD*"},
  };
  for (const Case& c : cases) {
    fromMenu(c.typed, c.key);
    EXPECT_EQ(menuMessage(), c.message) << c.typed;
    EXPECT_EQ(trimRight(screenLine(4).substr(24, 8)), c.nameShown) << c.typed;
    // Leaving for the menu has to remove the list queue even when the list was never shown.
    EXPECT_EQ(queueItems("RLQA"), 0u);
  }
}

// Follows a choice in full: the area handed to the selection screen, the return, the rebuilt page,
// and paging on from there. Both organisations and both return keys are tried.
TEST_F(PickList, AFileChosenReachesItsSelectionScreenAndComesBackToTheSamePage) {
  defineFortyFiles();
  // Items 27 and 29: lines 11 and 13 of the second page.
  defineFile({.name = "FILE53", .type = FileType::RelativeRecord, .keyPosition = 0, .maxRecordLength = 60});
  // FILE02 to FILE52 are items 1 to 26, so FILE53 is 27, FILE54 is 28 and FILE55 is 29. The two
  // additions bring the total from 41 to 43.
  defineFile({.name = "FILE55", .keyPosition = 3, .keyLength = 7, .maxRecordLength = 90, .secondRecordLength = 50});
  ready();
  struct Case { int line; std::string_view program, fileName, keyLength, keyPosition, maxRecordLength, secondRecordLength; };
  const Case cases[] = {
      {11, "RLENSC", "FILE53  ", "000", "00000", "00060", "00060"},
      {13, "RLENS1", "FILE55  ", "007", "00003", "00090", "00050"},
  };
  for (const Case& c : cases) {
    // PF3 and CLEAR must do the same; the whole way is repeated from the menu for each.
    for (std::uint8_t back : {aid::kPf3, aid::kClear}) {
      fromMenu("", aid::kPf1);
      pressOnLine(aid::kPf8, 0);  // the second page: entries 17 to 32
      ASSERT_EQ(first(), "  17");
      pressOnLine(aid::kPf1, c.line);
      const std::string area = enteredArea(c.program);
      EXPECT_EQ(field(area, SessionCommarea::kScreenTag), "RLMAP0  ");
      EXPECT_EQ(field(area, SessionCommarea::kFileName), c.fileName);
      EXPECT_EQ(field(area, SessionCommarea::kSessionMode), "D");
      EXPECT_EQ(field(area, SessionCommarea::kKeyLength), c.keyLength);
      EXPECT_EQ(field(area, SessionCommarea::kKeyPosition), c.keyPosition);
      EXPECT_EQ(field(area, SessionCommarea::kMaxRecordLength), c.maxRecordLength);
      EXPECT_EQ(field(area, SessionCommarea::kSecondRecordLength), c.secondRecordLength);
      EXPECT_EQ(trimRight(field(area, SessionCommarea::kDatasetPath)), "C:\\" + trimRight(c.fileName) + ".VSM");
      EXPECT_EQ(number(area, SessionCommarea::kRecordItem), 16 + c.line);
      // Still a single item in the later rounds, because the program deletes the old save before
      // it writes the new one.
      EXPECT_EQ(queueItems("RLBA"), 1u);

      press(back);
      EXPECT_EQ(first(), "  17");
      EXPECT_EQ(last(), "  32");
      EXPECT_EQ(total(), "  43");
      EXPECT_EQ(name(c.line), trimRight(c.fileName));
      // Checks all sixteen lines, so that a second highlighted line would be noticed too.
      for (int n = 1; n <= 16; ++n) EXPECT_EQ(bright(n), n == c.line) << "line " << n;
      EXPECT_EQ(cursor(), (picklist::kFirstLineRow + c.line - 1) * 80 + 5);
      // The list goes on as it was: the next page, then PF3 to the menu.
      pressOnLine(aid::kPf8, 0);
      // Shows that the page counters came back with the saved area: the page after 17 to 32 starts
      // with 33.
      EXPECT_EQ(first(), "  33");
      press(aid::kPf3);
      EXPECT_NE(screenLine(0).find("R E C L E N S"), std::string::npos);
      EXPECT_EQ(menuMessage(), "");
      EXPECT_EQ(queueItems("RLQA"), 0u);
    }
  }
}

// Each refusal leaves the user on the list with the line highlighted and the cursor on it, and no
// selection screen is entered.
TEST_F(PickList, APathAFileOfAnotherOrganisationOrOfUnusableFiguresIsNeverTransferred) {
  defineMixedFiles();
  ready();
  struct Case { std::string_view name, message; };
  const Case cases[] = {
      {"CUSTPATH", "PLEASE ACCESS BASE FILE CUSTKSDS"},
      {"RRDSPATH", "UNSUPPORTED FILE TYPE"},
      {"ORDERLOG", "UNSUPPORTED FILE TYPE"},
      {"CUSTKSDS", "UNSUPPORTED FILE DEFINITION"},
  };
  // The entry changed after it was installed: its key no longer fits its records.
  defineFile({.name = "CUSTKSDS", .keyPosition = 1, .keyLength = 300, .maxRecordLength = 80});
  for (const Case& c : cases) {
    fromMenu("", aid::kPf1);
    command(c.name);
    press(aid::kPf5);
    ASSERT_EQ(name(1), c.name);
    pressOnLine(aid::kPf1, 1);
    EXPECT_EQ(message(), c.message) << c.name;
    EXPECT_TRUE(bright(1)) << c.name;
    EXPECT_EQ(cursor(), picklist::kFirstLineRow * 80 + 5) << c.name;
    EXPECT_FALSE(standIns_.last()) << c.name;
  }
}

// A failed transfer has to be undone completely: the saved area is deleted, the page remains and
// the next choice works.
TEST_F(PickList, AMissingSelectionScreenIsReportedAndTheListGoesOn) {
  defineMixedFiles();
  ready();
  online::testing::makeAbsent(ts_.server(), "RLENS1", ts_.workDirectory());
  fromMenu("", aid::kPf1);
  pressOnLine(aid::kPf1, 1);
  EXPECT_EQ(message(), "PROGRAM RLENS1 NOT AVAILABLE");
  // The area was saved before the transfer was tried, so it has to be removed when the transfer
  // fails.
  EXPECT_EQ(queueItems("RLBA"), 0u);
  EXPECT_EQ(name(1), "CUSTKSDS");
  // Still the file list: a relative-record file goes to its own screen.
  pressOnLine(aid::kPf1, 3);
  EXPECT_EQ(field(enteredArea("RLENSC"), SessionCommarea::kSessionMode), "D");
}

TEST_F(PickList, LocateShowsTheNameFoundOrTheOneAfterIt) {
  defineFortyFiles();
  ready();
  struct Case { std::string_view typed; std::string_view message; std::string_view firstLine; int brightLine, cursor; };
  const Case cases[] = {
      {"FILE10", "", "FILE10", 1, 401},
      {"FILE09", "", "FILE08", 2, 481},    // between two files: the next one, below its predecessor
      {"FILE11", "", "FILE10", 2, 481},    // in the table but not defined: the next defined one
      {"A", "", "FILE02", 1, 401},         // before the first file
      {"ZZZ", "NOT FOUND", "FILE02", 0, 253},
      {"", "ENTER FILE NAME TO LOCATE", "FILE02", 0, 253},
  };
  for (const Case& c : cases) {
    fromMenu("", aid::kPf1);
    command(c.typed);
    press(aid::kPf5);
    EXPECT_EQ(message(), c.message) << c.typed;
    EXPECT_EQ(name(1), c.firstLine) << c.typed;
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(bright(n), n == c.brightLine) << c.typed << " line " << n;
    EXPECT_EQ(cursor(), c.cursor) << c.typed;
    // A name that is not found stays in the command field, highlighted, for correction. A blank
    // name is no error and brings just the prompt.
    const bool refused = c.message == "NOT FOUND";
    EXPECT_EQ(trimRight(screenLine(3).substr(13, 64)), refused ? c.typed : "") << c.typed;
    EXPECT_EQ(commandBright(), refused) << c.typed;
  }
}

// Items 1 to 40 are FILE02 to FILE80, item 41 the control file.
std::string fortyFilesName(int item) { return item <= 40 ? numberedName("FILE", 2 * item) : "RLFILE"; }

// The list has 41 entries on pages of 16. MAX goes to 41 - 16 + 1 = 26, and a number that leads
// too far stops there as well, while plain PF8 goes from 17 on to 33 and shows nine entries. Going
// back stops at item 1.
TEST_F(PickList, PagesByTheCommandOrByTheCursor) {
  defineFortyFiles();
  ready();
  struct Step { std::string_view typed; std::uint8_t key; int line; };
  struct Case { std::vector<Step> steps; int first, last; std::string_view message; };
  const Case cases[] = {
      {{{"", aid::kPf8, 0}}, 17, 32, ""},
      {{{"", aid::kPf8, 0}, {"", aid::kPf8, 0}}, 33, 41, ""},
      {{{"", aid::kPf8, 0}, {"", aid::kPf8, 0}, {"", aid::kPf8, 0}}, 33, 41, "NO MORE"},
      {{{"", aid::kPf7, 0}}, 1, 16, ""},
      {{{"MAX", aid::kPf8, 0}}, 26, 41, ""},
      {{{"MAXIMUM", aid::kPf8, 0}, {"M", aid::kPf7, 0}}, 1, 16, ""},
      {{{"5", aid::kPf8, 0}}, 6, 21, ""},
      {{{"100", aid::kPf8, 0}}, 26, 41, ""},
      {{{"", aid::kPf8, 0}, {"  3", aid::kPf7, 0}}, 14, 29, ""},
      {{{"", aid::kPf8, 0}, {"100", aid::kPf7, 0}}, 1, 16, ""},
      {{{"", aid::kPf8, 3}}, 3, 18, ""},                        // that line becomes the first
      {{{"", aid::kPf8, 0}, {"", aid::kPf7, 3}}, 4, 19, ""},    // that line becomes the last
      {{{"", aid::kPf7, 3}}, 1, 16, ""},
      {{{"123456", aid::kPf8, 0}}, 1, 16, "INVALID COMMAND OR VALUE TOO BIG"},
      {{{"1 2", aid::kPf8, 0}}, 1, 16, "COMMAND UNRECOGNIZED"},
      {{{"12X", aid::kPf7, 0}}, 1, 16, "COMMAND UNRECOGNIZED"},
  };
  for (const Case& c : cases) {
    // Each case starts with a new list on its first page, so its steps do not depend on the case
    // before.
    fromMenu("", aid::kPf1);
    // Collects the steps in readable form, for the text of a failed check.
    std::string script;
    for (const Step& s : c.steps) {
      command(s.typed);
      pressOnLine(s.key, s.line);
      script += "[" + std::string(s.typed) + (s.key == aid::kPf8 ? " PF8 " : " PF7 ") + std::to_string(s.line) + "]";
    }
    EXPECT_EQ(std::stoi(first()), c.first) << script;
    EXPECT_EQ(std::stoi(last()), c.last) << script;
    EXPECT_EQ(name(1), fortyFilesName(c.first)) << script;
    EXPECT_EQ(name(c.last - c.first + 1), fortyFilesName(c.last)) << script;
    EXPECT_EQ(message(), c.message) << script;
    EXPECT_EQ(cursor(), 253) << script;
    // Refused commands are left in the field and highlighted, so that the user can correct them.
    // NO MORE is a notice, and the field is cleared.
    const bool refused = c.message.starts_with("COMMAND") || c.message.starts_with("INVALID");
    EXPECT_EQ(commandBright(), refused) << script;
    EXPECT_EQ(trimRight(screenLine(3).substr(13, 64)), refused ? c.steps.back().typed : "") << script;
  }
}

// Locates a layout, displays it and returns. The page to come back to is the one the locate
// produced, not the first page of the list.
TEST_F(PickList, TheLayoutListDisplaysALayoutAndComesBackToIt) {
  defineLayouts();
  ready();
  fromMenu("", aid::kPf2);
  EXPECT_EQ(title(), "MAPS: ");
  EXPECT_EQ(trimRight(line(1)), "CUSTLAY   CUSTOMER-RECORD");
  EXPECT_EQ(trimRight(line(2)), "NOFIELDS") << "no first field record: no description";
  EXPECT_EQ(trimRight(line(3)), "ORDERLAY  ORDER-RECORD");
  EXPECT_EQ(total(), "   3");
  EXPECT_EQ(message(), "POSITION CURSOR PRESS KEY TO DISPLAY OR TO PRINT MAP");
  EXPECT_EQ(trimRight(screenLine(23).substr(1)),
            "PF:  1-DISPLAY MAP     3-EXIT     5-LOCATE     6-PRINT MAP     7/8-DOWN/UP");

  // A shortened name without an asterisk matches nothing exactly, so the next name, ORDERLAY, is
  // highlighted below NOFIELDS.
  command("ORD");
  press(aid::kPf5);
  EXPECT_EQ(firstNames(2), "NOFIELDS ORDERLAY");
  EXPECT_TRUE(bright(2));

  pressOnLine(aid::kPf1, 2);
  const std::string area = enteredArea("RLENSB");
  EXPECT_EQ(field(area, SessionCommarea::kSessionMode), "B");
  EXPECT_EQ(field(area, SessionCommarea::kLayoutName), "ORDERLAY");
  // For a layout the item number is zero, unlike for a file, so the return has to find the line
  // from the saved cursor.
  EXPECT_EQ(number(area, SessionCommarea::kRecordItem), 0);

  press(aid::kPf3);
  EXPECT_EQ(title(), "MAPS: ");
  EXPECT_EQ(firstNames(2), "NOFIELDS ORDERLAY");
  EXPECT_TRUE(bright(2));
  EXPECT_FALSE(bright(1));
  EXPECT_EQ(total(), "   3");
  EXPECT_EQ(cursor(), (picklist::kFirstLineRow + 1) * 80 + 5);
  // Back in the layout list: PF6 prints.
  pressOnLine(aid::kPf6, 1);
  // PF6 prints only from the layout list, so this also proves that the mode was set back on
  // return.
  EXPECT_EQ(message2(), "PRINT STARTED");
}

// Goes through the three outcomes of a print request: started, START refused, and program missing.
// The list stays on the screen throughout.
TEST_F(PickList, Pf6StartsThePrintOfTheLayoutOnThePrinter) {
  defineLayouts();
  ready();
  fromMenu("", aid::kPf2);
  pressOnLine(aid::kPf6, 3);
  EXPECT_EQ(message2(), "PRINT STARTED");
  EXPECT_TRUE(bright(3));
  EXPECT_EQ(cursor(), (picklist::kFirstLineRow + 2) * 80 + 5);
  {
    // The lock is held in this block only, because printProgram needs the mutex when the next key
    // is pressed.
    std::lock_guard lock(printMutex);
    EXPECT_EQ(printProbes, 1);
    ASSERT_EQ(printRequests.size(), 1u);
    const std::string& request = printRequests[0];
    EXPECT_EQ(request.size(), 2000u);
    EXPECT_EQ(field(request, SessionCommarea::kPrintTerminal), "T001    ");
    EXPECT_EQ(field(request, SessionCommarea::kLayoutName), "ORDERLAY");
    EXPECT_EQ(number(request, SessionCommarea::kRecordItem), 0) << "the layout alone";
    EXPECT_EQ(field(request, SessionCommarea::kPrintKind), " ");
  }

  // The printer terminal is gone: the probe answers, the START does not.
  ASSERT_TRUE(ts_.server().removeTerminal("RPRN"));
  pressOnLine(aid::kPf6, 1);
  // The probe was answered before the START failed, which is why the count of probes at the end is
  // two.
  EXPECT_EQ(message2(), "PRINT PROGRAM NOT AVAILABLE");
  // The print program is gone: nothing is started.
  online::testing::makeAbsent(ts_.server(), "RLENS5", ts_.workDirectory());
  pressOnLine(aid::kPf6, 1);
  EXPECT_EQ(message2(), "PROGRAM RLENS5 NOT AVAILABLE");
  std::lock_guard lock(printMutex);
  // The last attempt found no program, so it added no probe, and neither failure added a request.
  EXPECT_EQ(printProbes, 2);
  EXPECT_EQ(printRequests.size(), 1u);
}

// Four entries are on the page, so every position from the fifth line down has to choose item 20,
// and the command line above the list has to choose item 17.
TEST_F(PickList, TheCursorAboveOrBelowTheLinesChoosesTheFirstOrLastEntryShown) {
  for (int n = 1; n <= 20; ++n) storeLayout(numberedName("LAY", n), "");
  ready();
  // The last page, items 17 to 20 on lines 1 to 4: PF6 leaves the list as it is.
  struct Case { int cursorLine; std::string_view printed; int brightLine; };
  const Case cases[] = {
      {0, "LAY17   ", 1},  // on the command line
      {1, "LAY17   ", 1},
      {4, "LAY20   ", 4},  // the last line shown
      {5, "LAY20   ", 4},  // the first line below it
      {16, "LAY20   ", 4},
  };
  fromMenu("", aid::kPf2);
  pressOnLine(aid::kPf8, 0);
  ASSERT_EQ(first(), "  17");
  for (const Case& c : cases) {
    {
      std::lock_guard lock(printMutex);
      // Cleared for each case, in a block of its own so that the lock is free again before the key
      // is pressed.
      printRequests.clear();
    }
    pressOnLine(aid::kPf6, c.cursorLine);
    EXPECT_EQ(message2(), "PRINT STARTED") << c.cursorLine;
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(bright(n), n == c.brightLine) << c.cursorLine << " line " << n;
    // Nothing rebuilt the page: title, counters and lines came back with the key.
    EXPECT_EQ(title(), "MAPS: ");
    // The three counters are four characters wide each and are compared as one text.
    EXPECT_EQ(first() + last() + total(), "  17  20  20");
    EXPECT_EQ(firstNames(5), "LAY17 LAY18 LAY19 LAY20 ");
    std::lock_guard lock(printMutex);
    ASSERT_EQ(printRequests.size(), 1u) << c.cursorLine;
    EXPECT_EQ(field(printRequests[0], SessionCommarea::kLayoutName), c.printed) << c.cursorLine;
  }
}

// The program has to cope with its list queue disappearing between two turns. A locate, a choice
// and a return are tried, and none of them may transfer control or end the conversation.
TEST_F(PickList, AListQueueThatIsGoneIsReportedByItsConditionName) {
  defineFortyFiles();
  ready();
  // Deletes the queue directly in the server's temporary storage, so the program does not learn of
  // it until its next read.
  const auto dropList = [this] { (void)ts_.server().tempStorage().deleteq("RLQA" + t_.id()); };

  // Locate, and a choice.
  fromMenu("", aid::kPf1);
  dropList();
  command("FILE10");
  pressOnLine(aid::kPf5, 2);
  EXPECT_EQ(message(), "READ Q ERROR");
  EXPECT_EQ(message2(), "QIDERR");
  EXPECT_EQ(cursor(), (picklist::kFirstLineRow + 1) * 80 + 5);
  pressOnLine(aid::kPf1, 3);
  // The choice fails on reading the entry, before there is a file name to go on with.
  EXPECT_EQ(message2(), "QIDERR");
  EXPECT_FALSE(standIns_.last());

  // Back from the selection screen: the saved area is there, the page is not.
  fromMenu("", aid::kPf1);
  pressOnLine(aid::kPf1, 3);
  (void)enteredArea("RLENS1");
  dropList();
  press(aid::kPf3);
  // The saved area was read well enough to know the page and the cursor; it is the list queue
  // behind it that fails.
  EXPECT_EQ(message(), "READ 'RLBA' Q ERROR");
  EXPECT_EQ(message2(), "QIDERR");
  EXPECT_EQ(cursor(), (picklist::kFirstLineRow + 2) * 80 + 5);
}

// PF6 reaches the choice and is refused there, after which keys without a function leave the page,
// its counters and the cursor's place as they were.
TEST_F(PickList, KeysTheListDoesNotTakeKeepThePage) {
  defineFortyFiles();
  ready();
  fromMenu("", aid::kPf1);
  pressOnLine(aid::kPf8, 0);
  pressOnLine(aid::kPf6, 2);
  EXPECT_EQ(message(), "KEY NOT DEFINED") << "no print from the file list";
  struct Case { std::uint8_t key; std::string_view message; };
  // PA1 brings no screen data back; the page the counters name is shown again.
  for (const Case& c : {Case{aid::kEnter, "PRESSED KEY NOT DEFINED"}, Case{aid::kPa1, "PRESSED KEY NOT DEFINED"},
                        Case{aid::kPf4, "PRESSED KEY NOT DEFINED"}}) {
    press(c.key);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(trimRight(screenLine(23).substr(1)),
              "PF:  1 - PROCESS FILE          3-EXIT            5-LOCATE       7/8-DOWN/UP");
    EXPECT_EQ(cursor(), 253);
    EXPECT_EQ(first(), "  17");
    EXPECT_EQ(last(), "  32");
    EXPECT_EQ(total(), "  41");
    // Item 17 is FILE34 and item 32 is FILE64, twice the item number in both cases.
    EXPECT_EQ(name(1), "FILE34");
    EXPECT_EQ(name(16), "FILE64");
  }
  EXPECT_FALSE(standIns_.last());
}

// Two failures the list cannot recover from. Both end with a line of text on a cleared screen, and
// both have to leave no list queue behind.
TEST_F(PickList, FailedReturnsEndTheTaskWithTheirText) {
  defineMixedFiles();
  ready();
  // The saved area is gone when the selection screen comes back.
  fromMenu("", aid::kPf1);
  pressOnLine(aid::kPf1, 1);
  (void)enteredArea("RLENS1");
  (void)ts_.server().tempStorage().deleteq("RLBA" + t_.id());
  // The selection screen hands control back as usual; it is the read of the saved area that fails.
  press(aid::kPf3);
  EXPECT_EQ(trimRight(screenLine(0)), "RL0A Q LOST. PRESS PF3");
  EXPECT_EQ(queueItems("RLQA"), 0u);
  // The menu is gone when the list leaves for it.
  fromMenu("", aid::kPf1);
  online::testing::makeAbsent(ts_.server(), "RLENS0", ts_.workDirectory());
  press(aid::kPf3);
  // The text names the menu's transaction, not the program that could not be reached.
  EXPECT_EQ(trimRight(screenLine(0)), "RL00 NOT AVAILABLE");
  EXPECT_EQ(queueItems("RLQA"), 0u);
}

// Without an area from the menu there is no list to show, so the user is told which transaction to
// start with.
TEST_F(PickList, TypedOnAClearScreenSaysHowToStart) {
  ready();
  run("RL0A");
  EXPECT_EQ(trimRight(screenLine(0)), "START 'RECLENS' FROM TRANSACTION 'RLNS'");
}

// To reach the next layout the walk raises the key it has just read. A key ending in the highest
// byte value leaves nothing to raise, so the walk has to stop there, not loop or fail.
TEST_F(PickList, AServiceRecordKeyWithoutASuccessorEndsTheLayoutWalk) {
  storeLayout("CUSTLAY", "CUSTOMER-RECORD");
  // Not of the key scheme: its last byte cannot be raised, so the walk cannot read past it.
  std::string odd = formats::clearedLayoutRecord();
  // Puts the key in place, the first 25 bytes of a control record; the rest of the record stays
  // cleared.
  odd.replace(0, 25, std::string(formats::kServiceKeyPrefix) + "ODDLAY  \xFF\xFF");
  world_.add(formats::kControlFileName, {odd});
  ready();
  fromMenu("", aid::kPf2);
  // The odd entry itself is still listed; the walk ends after it.
  EXPECT_EQ(firstNames(3), "CUSTLAY ODDLAY ");
  EXPECT_EQ(total(), "   2");
}

}  // namespace
