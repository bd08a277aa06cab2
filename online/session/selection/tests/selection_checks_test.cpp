/*
 * Exercises the checks of a typed selection without a server: fields are put into a symbolic map,
 * the checks run, and the tests read back the message, cursor, marked fields and commarea.
 * CheckRun holds all of that for one task, and type must come before the checks because it blanks
 * the input fields. Errors and marks stay in a CheckRun, so each case of a table gets a new one.
 * The key-sequenced checks go through its helpers; the relative-record test builds its own
 * context.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "number_rule.h"
#include "rlmapm1.h"
#include "rlmapmc.h"
#include "selection_checks.h"
#include "selection_fields.h"

namespace {

using online::SessionCommarea;
namespace field = selection::field;
namespace msg = selection::check_message;

using Typed = std::vector<std::pair<std::string_view, std::string>>;

constexpr int kDefaultCursor = selection::position::kFileName;
// The limits in the cases below follow from these figures: a start key of at most 6 characters,
// and strings that must end by byte 80.
constexpr online::FileFigures kFigures{.keyPosition = 1, .keyLength = 6, .maxRecordLength = 80,
                                       .secondRecordLength = 80};

// One task's checks on a screen received with `typed` in its fields and every other input
// field blank, as RECEIVE MAP hands them over.
struct CheckRun {
  explicit CheckRun(const bms::MapDef& definition) : map(definition), errors(map, cursor) {}

  void type(const Typed& typed) {
    // Blanks the named input fields first, so that whatever the map definition puts there cannot
    // pass for typed data; the typed values then go on top.
    for (const bms::FieldDef& f : map.definition().fields)
      if (!f.name.empty() && f.attribute == 'A') map.setText(f.name, "");
    for (const auto& [name, text] : typed) map.setText(name, text);
    map.setText(field::kMessage1, "");  // the file name check has blanked both lines
    map.setText(field::kMessage2, "");
  }
  std::string message() const { return std::string(map.text(field::kMessage2)); }
  // Collects the names of the fields that carry the error attribute 'I'. A set makes the
  // comparison independent of the order of the fields on the map.
  std::set<std::string> bright() const {
    std::set<std::string> names;
    for (const bms::FieldDef& f : map.definition().fields)
      if (!f.name.empty() && map.attribute(f.name) == 'I') names.insert(std::string(f.name));
    return names;
  }
  // Typing and checking in one step. A test that needs something to happen between the two calls
  // type and checkKeySequenced itself.
  void keySequenced(const Typed& typed, online::FileFigures figures = kFigures) {
    type(typed);
    checkKeySequenced(figures);
  }
  void checkKeySequenced(online::FileFigures figures = kFigures) {
    // The context works on this run's own members, so the results can be read from map, area and
    // errors afterwards.
    selection::CheckContext context{map, area, errors};
    selection::checkKeySequencedSelection(context, figures);
  }

  bms::SymbolicMap map;
  online::SessionCommareaCopy area;
  int cursor = kDefaultCursor;
  // Must stay declared after map and cursor: members are built in declaration order, and the rule
  // is bound to both. Tests read cursor to see where the rule has put it.
  selection::ErrorRule errors;
};

// Pads the expected text to the full width of the message line, as the map returns it; an empty
// text becomes a line of blanks.
std::string line(std::string_view text) {
  std::string s(text);
  s.resize(selection::kMessageLength, ' ');
  return s;
}

TEST(SelectionChecks, FirstFailureSetsMessageAndCursorEveryFailureIsMarked) {
  using namespace field;
  struct Case {
    const char* what;
    Typed typed;
    std::string_view message;  // empty: the selection passes
    int cursor;
    // All fields marked, not only the one that supplied the message.
    std::set<std::string> bright;
  };
  // Expected when an operator is typed but no string at all: the whole condition block is marked,
  // since any part of it may be the one left out.
  const std::set<std::string> everyCondition = {"STR1", "STR2", "STR3", "OPR1", "OPR2", "OPR3",
                                                "STRT1", "STRT2", "STRT3", "CONN1", "CONN2"};
  // The record limit is start + length - 1 <= 80. "ABCDE" at 76 ends at 80 and passes; at 77 it
  // ends at 81 and fails. An odd hex digit takes a whole byte, so X"C1C" counts as 2 bytes: 79
  // ends at 80, while 80 ends at 81. A 7-character start key puts the cursor 6 positions past 504,
  // just after the six that fit. With operator and start both blank, condition 2 reports the
  // operator but condition 3 reports the start.
  const Case cases[] = {
      {"nothing typed", {}, "", kDefaultCursor, {}},
      {"one full condition", {{kString[0], "\"A B\""}, {kOperator[0], "EQ"}, {kStart[0], "1"}}, "", kDefaultCursor, {}},
      {"operator without its string", {{kOperator[0], "EQ"}}, msg::kStringBlank[0], 914, everyCondition},
      {"blanks in plain text", {{kString[0], "A B"}, {kOperator[0], "EQ"}, {kStart[0], "1"}},
       msg::kUnrecognized, 914, {"STR1"}},
      {"small operator", {{kString[0], "A"}, {kOperator[0], "eq"}, {kStart[0], "1"}}, msg::kBadOperator, 983, {"OPR1"}},
      {"zero start", {{kString[0], "A"}, {kOperator[0], "EQ"}, {kStart[0], "0"}}, msg::kZeroStart, 1008, {"STRT1"}},
      {"letter in start", {{kString[0], "A"}, {kOperator[0], "EQ"}, {kStart[0], "1A"}}, msg::kInvalidNumber, 1008, {"STRT1"}},
      {"blank operator", {{kString[0], "X\"C1\""}, {kStart[0], "1"}}, msg::kConditionBlank[0], 983, {"OPR1"}},
      {"blank start", {{kString[0], "ABC"}, {kOperator[0], "EQ"}}, msg::kStartBlank[0], 1008, {"STRT1"}},
      {"condition 2 without connector 1",
       {{kString[0], "A"}, {kOperator[0], "EQ"}, {kStart[0], "1"}, {kString[1], "B"}, {kOperator[1], "EQ"}, {kStart[1], "2"}},
       msg::kNoConnector, 1025, {"CONN1"}},
      {"unknown connector",
       {{kString[0], "A"}, {kOperator[0], "EQ"}, {kStart[0], "1"}, {kConnector[0], "XOR"},
        {kString[1], "B"}, {kOperator[1], "EQ"}, {kStart[1], "2"}},
       msg::kBadConnector, 1025, {"CONN1"}},
      {"condition 2 without operator and start",
       {{kString[0], "A"}, {kOperator[0], "EQ"}, {kStart[0], "1"}, {kConnector[0], "AND"}, {kString[1], "B"}},
       msg::kConditionBlank[1], 1143, {"OPR2"}},
      {"condition 3 without operator and start",
       {{kString[0], "A"}, {kOperator[0], "EQ"}, {kStart[0], "1"}, {kConnector[0], "AND"},
        {kString[1], "B"}, {kOperator[1], "EQ"}, {kStart[1], "2"}, {kConnector[1], "OR"}, {kString[2], "C"}},
       msg::kStartBlank[2], 1328, {"STRT3"}},
      {"condition 3 without its string",
       {{kString[0], "A"}, {kOperator[0], "EQ"}, {kStart[0], "1"}, {kConnector[0], "AND"},
        {kString[1], "B"}, {kOperator[1], "EQ"}, {kStart[1], "2"}, {kConnector[1], "OR"}, {kOperator[2], "NE"}},
       msg::kStringBlank[2], 1234, {"STR3", "OPR3", "STRT3", "CONN2"}},
      {"condition 3 typed without condition 2",
       {{kString[0], "A"}, {kOperator[0], "EQ"}, {kStart[0], "1"}, {kString[2], "C"}, {kOperator[2], "EQ"}, {kStart[2], "3"},
        {kConnector[0], "AND"}, {kConnector[1], "AND"}},
       msg::kStringBlank[1], 1074, {"STR2", "STR3", "OPR2", "OPR3", "STRT2", "STRT3", "CONN1", "CONN2"}},
      {"bad read limit and bad operator 2",
       {{kReadLimit, "1X"}, {kString[0], "A"}, {kOperator[0], "EQ"}, {kStart[0], "1"}, {kConnector[0], "AND"},
        {kString[1], "B"}, {kOperator[1], "QQ"}, {kStart[1], "2"}},
       msg::kInvalidNumber, 749, {"RLIMIT", "OPR2"}},
      {"start key of the key's length", {{kStartKey, "000123"}}, "", kDefaultCursor, {}},
      {"underscores do not count", {{kStartKey, "000123___"}}, "", kDefaultCursor, {}},
      {"start key one longer than the key", {{kStartKey, "0001234"}}, msg::kStartKeyTooLong, 504 + 6, {"SKEY"}},
      {"string reaches the last byte", {{kString[0], "ABCDE"}, {kOperator[0], "EQ"}, {kStart[0], "76"}}, "", kDefaultCursor, {}},
      {"string one past the last byte", {{kString[0], "ABCDE"}, {kOperator[0], "EQ"}, {kStart[0], "77"}},
       msg::kBeyondRecord[0], 914, {"STR1", "STRT1"}},
      {"odd hex digit within the record", {{kString[0], "X\"C1C\""}, {kOperator[0], "EQ"}, {kStart[0], "79"}}, "", kDefaultCursor, {}},
      {"odd hex digit past the record", {{kString[0], "X\"C1C\""}, {kOperator[0], "EQ"}, {kStart[0], "80"}},
       msg::kBeyondRecord[0], 914, {"STR1", "STRT1"}},
  };
  for (const Case& c : cases) {
    // A new run for each case, because a noted error would keep later cases from setting their own
    // message and cursor.
    CheckRun run(rlens1::kSelectionMaps[0]);
    run.keySequenced(c.typed);
    EXPECT_EQ(run.message(), line(c.message)) << c.what;
    EXPECT_EQ(run.cursor, c.cursor) << c.what;
    EXPECT_EQ(run.bright(), c.bright) << c.what;
    // An empty expected message means a pass, so the flag and the note must agree with it in both
    // directions.
    EXPECT_EQ(run.errors.selectionValid, c.message.empty()) << c.what;
    EXPECT_EQ(run.errors.noted(), !c.message.empty()) << c.what;
  }
}

TEST(SelectionChecks, FillTheSelectionBlockAndTidyTheFields) {
  using namespace field;
  CheckRun run(rlens1::kSelectionMaps[0]);
  // The values are misaligned on purpose of the test: blanks lead the limit, the first string, the
  // start and the connector, and the key is shorter than the 6 bytes of the file's key.
  run.keySequenced({{kReadLimit, " 25"}, {kStartKey, "0001"},
                    {kString[0], "   \"A B\""}, {kOperator[0], "GE"}, {kStart[0], "  3"}, {kConnector[0], " OR"},
                    {kString[1], "X\"C1C\""}, {kOperator[1], "LT"}, {kStart[1], "10"}});
  ASSERT_EQ(run.message(), line(""));
  const auto& a = run.area;
  EXPECT_EQ(a.text(SessionCommarea::kReadLimit), "00025");
  EXPECT_EQ(run.map.text(kReadLimit), "   25");
  EXPECT_EQ(a.trimmed(SessionCommarea::kStartKey), "0001");
  // Comes from the file's figures, not from the 4 characters typed as start key.
  EXPECT_EQ(a.text(SessionCommarea::kKeyLength), "006");
  EXPECT_EQ(a.text(SessionCommarea::kMaxRecordLength), "00080");
  EXPECT_EQ(a.text(SessionCommarea::kConditionType[0]), "C");
  // Counts A, blank and B; the quotes are not part of the value.
  EXPECT_EQ(a.text(SessionCommarea::kConditionLength[0]), "00003");
  EXPECT_EQ(a.trimmed(SessionCommarea::kConditionValue[0]), "A B");
  EXPECT_EQ(a.text(SessionCommarea::kConditionStart[0]), "00003");
  EXPECT_EQ(a.text(SessionCommarea::kConditionOperator[0]), "GE");
  EXPECT_EQ(a.text(SessionCommarea::kConditionConnector[0]), "OR ");
  EXPECT_EQ(a.text(SessionCommarea::kConditionType[1]), "X");
  // For a hex string the length counts digits, not bytes: C1C gives 3.
  EXPECT_EQ(a.text(SessionCommarea::kConditionLength[1]), "00003");
  EXPECT_EQ(a.trimmed(SessionCommarea::kConditionValue[1]), "C1C");
  // A condition left blank still gets defined values: a blank type, a zero start and a blank
  // connector.
  EXPECT_EQ(a.text(SessionCommarea::kConditionType[2]), " ");
  EXPECT_EQ(a.text(SessionCommarea::kConditionStart[2]), "00000");
  EXPECT_EQ(a.text(SessionCommarea::kConditionConnector[1]), "   ");
  EXPECT_EQ(a.trimmed(SessionCommarea::kSelectionText[0]), "");  // PF1 fills it
  // What the user sees again: the string without its leading blanks, the start tidied.
  EXPECT_EQ(selection::isBlank(run.map.text(kString[0]).substr(5)), true);
  EXPECT_EQ(run.map.text(kString[0]).substr(0, 5), "\"A B\"");
  EXPECT_EQ(run.map.text(kStart[0]), "    3");

  // A blank limit is accepted and becomes zero, in the commarea as well as on the screen.
  CheckRun blankLimit(rlens1::kSelectionMaps[0]);
  blankLimit.keySequenced({});
  EXPECT_EQ(blankLimit.area.text(SessionCommarea::kReadLimit), "00000");
  EXPECT_EQ(blankLimit.map.text(kReadLimit), "    0");
}

TEST(SelectionChecks, AfterAnEarlierErrorOnlyMarks) {
  using namespace field;
  CheckRun run(rlens1::kSelectionMaps[0]);
  run.type({{kString[0], "ABC"}, {kStart[0], "5"}, {kString[1], "B"}, {kOperator[1], "XX"},
            {kStart[1], "1"}, {kConnector[0], "AND"}, {kStartKey, "TOO LONG A KEY"}});
  // Noted after typing and before the checks, as the file name check does it, so the checks start
  // with an error already present.
  run.errors.fail("FILE NAME UNKNOWN TO CICS", 344, {kFileName});
  run.checkKeySequenced();
  EXPECT_EQ(run.message(), line("FILE NAME UNKNOWN TO CICS"));
  EXPECT_EQ(run.cursor, 344);
  // The bad operator is marked; the blank operator 1 is not (its check marks only when it
  // is the first error), and the start key is not measured once an error is noted.
  EXPECT_EQ(run.bright(), (std::set<std::string>{"FNAME", "OPR2"}));
  EXPECT_FALSE(run.errors.selectionValid);
}

TEST(SelectionChecks, RelativeRecordScreenCarriesTheWholeStartNumber) {
  using namespace field;
  // No key length here, only a record of 100 bytes: "ABCDE" at 96 ends at 100 and passes, at 97 it
  // ends at 101 and fails.
  const online::FileFigures reduced{.keyPosition = 0, .keyLength = 0, .maxRecordLength = 100,
                                    .secondRecordLength = 100};
  struct Case {
    int start;
    Typed typed;
    std::string_view message;
  };
  const Case cases[] = {
      {1500, {{kString[0], "ABCDE"}, {kOperator[0], "EQ"}, {kStart[0], "96"}}, ""},
      {25, {{kString[0], "ABCDE"}, {kOperator[0], "EQ"}, {kStart[0], "97"}}, msg::kBeyondRecord[0]},
  };
  for (const Case& c : cases) {
    CheckRun run(rlensc::kSelectionMaps[0]);
    run.type(c.typed);
    selection::CheckContext context{run.map, run.area, run.errors};
    selection::checkRelativeSelection(context, reduced, c.start);
    EXPECT_EQ(run.message(), line(c.message)) << c.start;
    // The key length field receives only the last three digits, so 1500 gives 500 there while the
    // start record number keeps 1500. The failing case expects its numbers as well: they are
    // stored even if a condition is refused.
    EXPECT_EQ(run.area.number(SessionCommarea::kKeyLength), c.start % 1000);
    EXPECT_EQ(run.area.number(SessionCommarea::kStartRecordNumber), c.start);
    EXPECT_EQ(run.area.text(SessionCommarea::kMaxRecordLength), "00100");
  }
}

}  // namespace
