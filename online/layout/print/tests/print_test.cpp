// The print transaction on the printer terminal RPRN: started by the layout display's PF6,
// or by a request written by the test, and read back from the server's spool file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "bytes/layout.h"
#include "display_fixture.h"
#include "formats/control_file.h"
#include "locator_queue.h"
#include "online/session_commarea.h"

namespace layoutdisplay::testing {
namespace {

using online::SessionCommarea;
using server::testing::trimRight;

// The request the starter program STARTs RL05 with.
std::mutex requestMutex;
// Guarded by requestMutex: startPrint fills it before the transaction is typed, and starterProgram
// copies it out.
std::string startedRequest;

// Runs as transaction TSTA. The request is copied inside the locked block, so the mutex is free
// again before the START. The START names RPRN, so RL05 runs there and not at the terminal where
// TSTA was typed.
void starterProgram(cics::Api& cics) {
  std::string request;
  {
    std::lock_guard lock(requestMutex);
    request = startedRequest;
  }
  (void)cics.start({.transid = "RL05", .termid = "RPRN", .from = request, .length = static_cast<int>(request.size()),
                    .interval = 0});
  (void)cics.sendText({.from = std::string("STARTED"), .length = 7, .erase = true});
}

class PrintTest : public DisplayTest {
 protected:
  PrintTest() {
    ts_.server().defineProgram("TSTART", &starterProgram);
    ts_.server().defineTransaction("TSTA", "TSTART");
  }

  // The pages of the one print task, as printed lines; a form feed starts each later sheet.
  std::vector<std::string> printed() const {
    // The error_code overload turns a missing spool directory into an empty listing instead of an
    // exception, so a print that never ran shows up as a failed count.
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ts_.workDirectory() / "spool", ec))
      paths.push_back(entry.path());
    EXPECT_EQ(paths.size(), 1u) << "one print task";
    if (paths.empty()) return {};
    std::ifstream in(paths.front(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(trimRight(line));
    return lines;
  }

  // A request for the record of item `item` of the list queue of T001.
  online::SessionCommareaCopy recordRequest(std::string_view layout, int item, char kind = 'K') {
    // The defaults describe a 6-byte key at position 1 and a record of 40 bytes. Item 0 or a blank
    // kind asks for the layout without a record. T001 is also the suffix of the queue that
    // listQueue writes.
    online::SessionCommareaCopy a;
    a.setText(SessionCommarea::kFileName, "CUSTK");
    a.setText(SessionCommarea::kKeyLength, "006");
    a.setText(SessionCommarea::kKeyPosition, "00001");
    a.setText(SessionCommarea::kMaxRecordLength, "00200");
    a.setNumber(SessionCommarea::kRecordLength, 40);
    a.setNumber(SessionCommarea::kRecordItem, item);
    a.setText(SessionCommarea::kLayoutName, layout);
    a.setText(SessionCommarea::kPrintTerminal, "T001");
    a.setFlag(SessionCommarea::kPrintKind, kind);
    return a;
  }
  // Appends, so item numbers start at 1 only on a queue that does not exist yet. A failed ASSERT
  // leaves this helper but not the test that called it.
  void listQueue(const std::vector<std::string>& items) {
    for (const std::string& i : items) {
      int n = 0;
      ASSERT_EQ(ts_.server().tempStorage().writeq({.queue = "RLQ1T001", .from = i, .length = static_cast<int>(i.size()), .item = &n}),
                cics::Resp::Normal);
    }
  }
  // starterProgram takes the same mutex, so the inner block has to end before the key is pressed,
  // or the two could wait on each other.
  void startPrint(const online::SessionCommareaCopy& request) {
    {
      std::lock_guard lock(requestMutex);
      startedRequest.assign(request.bytes().begin(), request.bytes().end());
    }
    t_.clear();
    t_.type("TSTA");
    t_.press(aid::kEnter);
  }
};

// A printed line as the spool holds it: the 131 characters, positions from 1, behind the
// line's attribute position; trailing blanks dropped.
struct Line {
  // Index 0 stands for the attribute position, so print position n is index n.
  std::string text = std::string(132, ' ');
  // Overwrites as many characters as t has, so the length stays 132 as long as the text ends by
  // position 131.
  Line& at(int position, std::string_view t) {
    text.replace(static_cast<std::size_t>(position), t.size(), t);
    return *this;
  }
  operator std::string() const { return trimRight(text); }
};

// A page number below 10 gets a leading blank, so 1 and 10 both end at position 117. The first 11
// characters are cut off to match undated(), which moves position 53 to index 42.
std::string title(int page) {
  return trimRight(Line().at(53, "**  RECLENS  **").at(110, "PAGE: ").at(116, page < 10 ? " " + std::to_string(page) : std::to_string(page)).text.substr(11));
}
const std::string kMaker = Line().at(45, "RECORD LEVEL ACCESS FOR DATASETS");
const std::string kHeading = Line().at(72, "START").at(78, "LENGTH");
const std::string kEnd = Line().at(49, "***     END ***");

// The title line without its date (positions 2-10).
std::string undated(const std::string& line) { return line.size() > 11 ? line.substr(11) : line; }

// Drops the blank lines that fill up the sheet and keeps those between printed lines, such as the
// one above the END line.
std::vector<std::string> withoutTrailingBlankLines(std::vector<std::string> lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TEST_F(PrintTest, TheLayoutDisplayPrintsTheLayoutAlone) {
  storeLayout("CUSTLAY", {"01 CUSTOMER-RECORD.", "05 CUST-ID PIC 9(6).", "05 CUST-NAME PIC X(20)."});
  fromMenu("CUSTLAY");
  pressOnLine(aid::kPf6, 2);
  EXPECT_EQ(message(), "PRINT STARTED");
  EXPECT_EQ(t_.cursor(), (kFirstDetailRow + 1) * 80 + 10);
  EXPECT_EQ(nameOn(1), "01 CUSTOMER-RECORD") << "the page stays";

  std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), 66u) << "one sheet";
  EXPECT_EQ(undated(lines[0]), title(1));
  // Index 0 is the attribute position and 1 to 10 the date, so a trimmed size of 11 shows that the
  // date is filled to its last character.
  EXPECT_EQ(trimRight(lines[0].substr(0, 11)).size(), 11u) << "the date: " << lines[0];
  lines[0] = "title";
  // Start positions add up the lengths: CUST-ID takes bytes 1 to 6, so CUST-NAME starts at 7.
  // Figures are right-aligned, hence the 6 at position 82 but the 20 at 81.
  EXPECT_EQ(withoutTrailingBlankLines(lines),
            (std::vector<std::string>{"title", kMaker, Line().at(2, "MAP:  CUSTLAY"), kHeading,
                                      Line().at(1, "01 CUSTOMER-RECORD").at(53, "GROUP").at(76, "1"),
                                      Line().at(3, "05 CUST-ID").at(53, "9(6)").at(76, "1").at(82, "6"),
                                      Line().at(3, "05 CUST-NAME").at(53, "X(20)").at(76, "7").at(81, "20"), "",
                                      kEnd}));
}

TEST_F(PrintTest, ARecordByKeyPrintsItsValuesAndBytes) {
  storeLayout("CUSTLAY", {"01 CUSTOMER-RECORD.", "05 CUST-ID PIC 9(6).", "05 CUST-BALANCE PIC S9(5)V99 COMP-3.",
                          "05 CUST-ALT REDEFINES CUST-BALANCE PIC X(4).", "05 CUST-BAD PIC S9(3) COMP-3.",
                          "05 CUST-NOTE PIC X(70).", "05 CUST-PAST PIC S9(4) COMP."});
  // 6 + 4 + 2 + 70 bytes: CUST-PAST lies beyond the record's length.
  const std::string note = std::string(32, 'a') + std::string(32, 'b') + "@^~" + std::string("\x7E\x40", 2) + "z";
  // The packed bytes 01 23 45 6D hold the digits 0123456 and the minus sign D, so S9(5)V99 gives
  // -01234.56. In 12 34 the last half-byte is 4, which is no sign, so CUST-BAD is not numeric.
  world_.add(kUserFile, {"000042" + std::string("\x01\x23\x45\x6D", 4) + std::string("\x12\x34", 2) + note});
  listQueue({"000001", "000042"});
  online::SessionCommareaCopy request = recordRequest("CUSTLAY", 2);
  // Replaces the default of 40. With 82, CUST-PAST at position 83 starts one byte past the end and
  // prints without a value.
  request.setNumber(SessionCommarea::kRecordLength, 82);
  startPrint(request);

  std::vector<std::string> lines = printed();
  ASSERT_GT(lines.size(), 4u);
  lines[0] = "title";
  const auto hex = [](int position, std::string_view t) { return std::string(Line().at(position, t)); };
  // A number has position 85 for its sign, so the unsigned CUST-ID starts at 86. Below it come the
  // characters, the high half-bytes and the low ones: '4' is hex 34 and shows as 4, 3 and 4. A
  // text field has its first characters on the field line. The note's last six bytes are 40 5E 7E
  // 7E 40 7A, of which z alone prints as itself.
  EXPECT_EQ(withoutTrailingBlankLines(lines),
            (std::vector<std::string>{
                "title", kMaker, Line().at(2, "FILE: CUSTK").at(22, "LENGTH OF THE RECORD:    82 BYTES"),
                Line().at(2, "MAP:  CUSTLAY").at(22, "KEY STARTS:     1   LENGTH:     6"), kHeading,
                Line().at(1, "01 CUSTOMER-RECORD").at(53, "GROUP").at(76, "1"),
                Line().at(3, "05 CUST-ID").at(53, "9(6)").at(76, "1").at(82, "6").at(86, "000042"),
                hex(85, "000042"), hex(85, "333333"), hex(85, "000042"),
                Line().at(3, "05 CUST-BALANCE").at(53, "S9(5)V9(2)").at(65, "COMP-3").at(76, "7").at(82, "4").at(85, "-01234.56"),
                hex(85, ".#Em"), hex(85, "0246"), hex(85, "135D"),
                Line().at(3, "05 CUST-ALT REDEFINES CUST-BALANCE"),
                Line().at(53, "X(4)").at(76, "7").at(82, "4").at(85, ".#Em"), hex(85, "0246"), hex(85, "135D"),
                // No valid sign: dots in place of the number, and no character line.
                Line().at(3, "05 CUST-BAD").at(53, "S9(3)").at(65, "COMP-3").at(75, "11").at(82, "2").at(85, "..")
                    .at(118, "*NOT NUMERIC*"),
                hex(85, "13"), hex(85, "24"),
                // 70 bytes: three chunks, the first on the field line.
                Line().at(3, "05 CUST-NOTE").at(53, "X(70)").at(75, "13").at(81, "70").at(85, std::string(32, 'a')),
                hex(85, std::string(32, '6')), hex(85, std::string(32, '1')),
                hex(85, std::string(32, 'b')), hex(85, std::string(32, '6')), hex(85, std::string(32, '2')),
                hex(85, ".....z"), hex(85, "457747"), hex(85, "0EEE0A"),
                Line().at(3, "05 CUST-PAST").at(53, "S9(4)").at(65, "COMP").at(75, "83").at(82, "2"),
                "", kEnd}));
}

TEST_F(PrintTest, ARecordThatCannotBeFetchedIsReportedOnPaperAheadOfTheLayout) {
  storeLayout("CUSTLAY", {"01 CUSTOMER-RECORD.", "05 CUST-ID PIC 9(6)."});
  world_.add(kUserFile, {"000042JONES"});
  struct Case {
    std::vector<std::string> queue;
    int item;
    char kind;
    std::string_view report;  // empty: a layout-only print without a word
  };
  // In order: no queue, an item past the end of the queue, a key without a record, item 0 and a
  // blank kind. The last two ask for no record, so nothing is reported.
  const Case cases[] = {
      {{}, 1, 'K', "READ Q FAILED FOR 'RL05'"},
      {{"000042"}, 2, 'K', "READ Q FAILED FOR 'RL05'"},
      {{"000043"}, 1, 'K', "READ F FAILED FOR 'RL05'"},
      {{"000042"}, 0, 'K', ""},
      {{"000042"}, 1, ' ', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + c.kind);
    // printed() expects a single spool file, so the one from the round before has to go. The queue
    // goes too, since listQueue appends: left alone, item 1 of the third case would still be
    // 000042 and the record would be found.
    std::filesystem::remove_all(ts_.workDirectory() / "spool");
    (void)ts_.server().tempStorage().deleteq("RLQ1T001");
    listQueue(c.queue);
    startPrint(recordRequest("CUSTLAY", c.item, c.kind));
    std::vector<std::string> lines = printed();
    if (!c.report.empty()) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.front(), c.report);
      // With the report removed, the same indexes fit the cases with and without one.
      lines.erase(lines.begin());
    }
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(undated(lines[0]), title(1));
    EXPECT_EQ(lines[2], std::string(Line().at(2, "MAP:  CUSTLAY"))) << "no file line, no key";
    EXPECT_EQ(lines[5], std::string(Line().at(3, "05 CUST-ID").at(53, "9(6)").at(76, "1").at(82, "6")));
  }
}

TEST_F(PrintTest, FiguresNoAreaOfThePrintHoldsAreRefusedBeforeAnyRead) {
  storeLayout("CUSTLAY", {"01 CUSTOMER-RECORD.", "05 CUST-ID PIC 9(6)."});
  world_.add(kUserFile, {"000042JONES"});
  listQueue({"000042"});
  struct Case {
    const bytes::Field* field;
    std::string_view value;
  };
  const Case cases[] = {{&SessionCommarea::kMaxRecordLength, "40000"}, {&SessionCommarea::kKeyLength, "300"},
                        {&SessionCommarea::kMaxRecordLength, "ABCDE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    std::filesystem::remove_all(ts_.workDirectory() / "spool");
    online::SessionCommareaCopy request = recordRequest("CUSTLAY", 1);
    request.setText(*c.field, c.value);
    startPrint(request);
    const std::vector<std::string> lines = printed();
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "READ F FAILED FOR 'RL05'");
    // The report pushes the layout down by one line, so the map line is at index 3 instead of 2.
    EXPECT_EQ(lines[3], std::string(Line().at(2, "MAP:  CUSTLAY"))) << "the layout alone";
  }
}

TEST_F(PrintTest, ARecordByRelativeRecordNumberShowsTheNumber) {
  storeLayout("CUSTLAY", {"01 CUSTOMER-RECORD.", "05 CUST-NAME PIC X(5)."});
  world_.addAt(kRelativeFile, 42, "JONES");
  // Area writes straight into this string, so it needs its full length before the number is set.
  std::string item(recordlist::RecordLocatorItem::kRelativeLength, '\0');
  bytes::Area(item).setNumber(recordlist::RecordLocatorItem::kRecordNumber, 42);
  listQueue({item});
  online::SessionCommareaCopy request = recordRequest("CUSTLAY", 1, 'R');
  request.setText(SessionCommarea::kFileName, kRelativeFile);
  request.setNumber(SessionCommarea::kRecordLength, 5);
  startPrint(request);
  const std::vector<std::string> lines = printed();
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[2], std::string(Line().at(2, "FILE: CUSTR").at(22, "LENGTH OF THE RECORD:     5 BYTES")));
  EXPECT_EQ(lines[3], std::string(Line().at(2, "MAP:  CUSTLAY").at(22, "RRN:    42")));
  EXPECT_EQ(lines[6], std::string(Line().at(3, "05 CUST-NAME").at(53, "X(5)").at(76, "1").at(82, "5").at(85, "JONES")));
}

TEST_F(PrintTest, LongLayoutsGoOnOnPagesOfTheirOwnHeader) {
  storeLayout("LONGLAY", numberedFields(60));
  world_.add(kUserFile, {"000042" + std::string(120, 'x')});
  listQueue({"000042"});
  online::SessionCommareaCopy request = recordRequest("LONGLAY", 1);
  request.setNumber(SessionCommarea::kRecordLength, 126);
  startPrint(request);
  const std::vector<std::string> lines = printed();
  // Each field after the first takes three lines: its first chunk, high and low digits.
  ASSERT_GT(lines.size(), 66u);
  EXPECT_EQ(undated(lines[0]), title(1));
  EXPECT_EQ(lines[5], std::string(Line().at(1, "01 F01").at(53, "GROUP").at(76, "1")));
  EXPECT_EQ(lines[66].substr(0, 1), "\f") << "a new sheet";
  // The form feed stands in front of the title, so it is cut off before the 11 characters of
  // attribute and date.
  EXPECT_EQ(undated(lines[66].substr(1)), title(2));
  EXPECT_EQ(lines[68], std::string(Line().at(2, "MAP:  LONGLAY"))) << "no file line and no key after page 1";
  EXPECT_EQ(lines[69], kHeading);
  // Page 1: fields 2 to 18 on lines 7 to 57, the last one begun on line 55 and ending past
  // it; the page is full then, and field 19 opens page 2 after its four header lines.
  EXPECT_EQ(lines[54].substr(0, 10), "   05 F18 ");
  EXPECT_EQ(lines[57], "");
  EXPECT_EQ(lines[70].substr(0, 10), "   05 F19 ");
}

TEST_F(PrintTest, ThePrintParametersChooseThePageFormat) {
  storeLayout("LONGLAY", numberedFields(60));
  struct Case {
    std::string_view code;  // empty: no print parameters record
    int mapColumns;  // RLPR12M's sheet is wider: its two extra fields stand beside lines 1 and 2
  };
  // Of these codes 00012 alone selects the wide map; no record, other numbers and malformed codes
  // give 132 columns. The case without a record has to come first, because later rounds leave
  // theirs in the control file.
  const Case cases[] = {{"", 132}, {"00012", 264}, {"00011", 132}, {"00013", 132}, {"11   ", 132}, {"0001A", 132}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    std::filesystem::remove_all(ts_.workDirectory() / "spool");
    if (!c.code.empty()) {
      std::string parameters(formats::kControlRecordLength, ' ');
      bytes::Area(parameters).setText(formats::PrintParametersRecord::kKey, formats::kPrintParametersKey);
      parameters.replace(static_cast<std::size_t>(formats::PrintParametersRecord::kPageLengthCode.offset), 5, c.code);
      world_.add(formats::kControlFileName, {parameters});
    }
    // Attached before the print is started, so that it catches the map writes from the first one
    // on.
    server::testing::ScriptedTerminal printer(ts_.server(), "RPRN");
    startPrint(recordRequest("LONGLAY", 0));
    const std::vector<bms::Outbound> writes = printer.writes();
    // Three maps of 22 rows make the 66 lines of a sheet, so two pages take six writes.
    ASSERT_EQ(writes.size(), 6u) << "two pages of three maps";
    for (const bms::Outbound& w : writes) {
      EXPECT_EQ(w.rows, 22);
      EXPECT_EQ(w.columns, c.mapColumns);
    }
    const std::vector<std::string> lines = printed();
    ASSERT_GT(lines.size(), 66u);
    EXPECT_EQ(undated(lines[0]), title(1));
    EXPECT_EQ(undated(lines[66].substr(1)), title(2)) << "66 lines a page in either format";
  }
}

TEST_F(PrintTest, AFieldLongerThanTheRestOfThePageGoesOnOnTheNext) {
  // Fields 2 to 17 take lines 7 to 54; F18's 150 bytes begin on line 55 and need 15 lines,
  // more than the 66 printed lines of the page leave.
  std::vector<std::string> entries = numberedFields(17);
  entries.push_back("05 F18 PIC X(150).");
  storeLayout("LONGLAY", entries);
  // The first 32 bytes belong to the fields before F18. Its own 150 are 128 y and 22 z, so the
  // letter tells which chunk landed where.
  world_.add(kUserFile, {"000042" + std::string(26, 'x') + std::string(128, 'y') + std::string(22, 'z')});
  listQueue({"000042"});
  online::SessionCommareaCopy request = recordRequest("LONGLAY", 1);
  request.setNumber(SessionCommarea::kRecordLength, 182);
  startPrint(request);
  const std::vector<std::string> lines = printed();
  ASSERT_GT(lines.size(), 72u);
  EXPECT_EQ(lines[54].substr(0, 10), "   05 F18 ");
  EXPECT_EQ(lines[63], std::string(Line().at(85, std::string(32, 'y'))));
  EXPECT_EQ(lines[65], std::string(Line().at(85, std::string(32, '9')))) << "line 66: the fourth chunk's low digits";
  EXPECT_EQ(undated(lines[66].substr(1)), title(2));
  // The page's four header lines are at 66 to 69, the z chunk at 70 to 72, and a blank line comes
  // before END at 74.
  EXPECT_EQ(lines[70], std::string(Line().at(85, std::string(22, 'z')))) << "the last chunk on page 2";
  EXPECT_EQ(lines[74], kEnd);
}

TEST_F(PrintTest, TypedAtATerminalItRefusesToRun) {
  // Entered from the keyboard and not by START, the transaction answers on the screen instead of
  // printing.
  t_.clear();
  t_.type("RL05");
  t_.press(aid::kEnter);
  EXPECT_EQ(trimRight(t_.line(0)), "DO NOT USE TRANSACTION 'RL05' ON NATIVE SCREEN");
}

TEST_F(PrintTest, AMissingLayoutPrintsOnlyItsReport) {
  // Item 0 keeps the record out of play, so the missing layout is the one thing to report.
  startPrint(recordRequest("NOLAYOUT", 0));
  EXPECT_EQ(withoutTrailingBlankLines(printed()), std::vector<std::string>{"'RL05' READ WORKFILE BAD RESPONCE"});
}

}  // namespace
}  // namespace layoutdisplay::testing
