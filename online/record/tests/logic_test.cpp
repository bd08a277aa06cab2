// The record view's arithmetic without a terminal: page bounds, the find argument and its
// search, and where a key lies on a page.
#include <gtest/gtest.h>

#include <string>

#include "command_line.h"
#include "find.h"
#include "key_protection.h"
#include "page.h"

namespace recordview {
namespace {

// Hands fixed inputs straight to the page, command-line, find and key functions and checks what
// they return, so no server or screen is involved and no state passes from one test to the next.
// Apart from the labels, the inputs sit in tables that a loop runs through, and most checks print
// the case's input to tell a failing row apart. Bytes, page positions and key bytes count from 1,
// while screen rows and columns count from 0.
TEST(Page, BoundsForEachForm) {
  struct Case { int length, start; bool hex; int last; std::string_view lastLine; };
  // A text page holds 15 lines of 64 bytes, hence 960. In hex form 64 bytes take three lines, so
  // the same 15 lines end at byte 320. A start past the end gives a last byte one below the start
  // (129 gives 128), which marks the page as empty.
  const Case cases[] = {
      {960, 1, false, 960, "LINE15"},  {1000, 1, true, 320, "LINE15"},
      {1000, 961, false, 1000, "LINE01"}, {100, 129, false, 128, ""},  // past the end: empty
      {0, 1, false, 0, ""},
  };
  for (const Case& c : cases) {
    // The filler must not be a blank, because a line counts as used below only when it differs
    // from 64 blanks.
    const std::string record(static_cast<std::size_t>(c.length), 'r');
    const Page page = buildPage(record, c.length, c.start, c.hex);
    EXPECT_EQ(page.lastByte, c.last) << c.length << " from " << c.start;
    int lastUsed = -1;
    for (int k = 0; k < kRecordLines; ++k)
      if (page.lines[static_cast<std::size_t>(k)] != std::string(64, ' ')) lastUsed = k;
    EXPECT_EQ(lastUsed < 0 ? std::string() : std::string(kLineDataNames[static_cast<std::size_t>(lastUsed)]), c.lastLine);
  }
}

// For the value 0 the first argument decides: 0 shows the zero, 1 leaves the label blank. A number
// too wide for its field loses its high digits, so 123456 in five places becomes 23456.
TEST(Page, LabelsAsShown) {
  EXPECT_EQ(editedLabel(0, 0), "    0");
  EXPECT_EQ(editedLabel(1, 0), "     ");
  EXPECT_EQ(editedLabel(3, 896), "  896");
  EXPECT_EQ(zeroSuppressed(123456, 5), "23456");
}

TEST(CommandLine, LeftJustifiedOnlyWhenThereIsSomethingToJustify) {
  struct Case { std::string typed, justified; };
  // Each line is 64 characters before and after, so blanks dropped in front come back at the end.
  // A leading NUL is not a blank and stops the shift, though text follows it.
  const Case cases[] = {
      {"   12" + std::string(59, ' '), "12" + std::string(62, ' ')},
      {std::string(64, ' '), std::string(64, ' ')},
      {std::string(1, '\0') + "12" + std::string(61, ' '), std::string(1, '\0') + "12" + std::string(61, ' ')},
  };
  for (const Case& c : cases) {
    std::string line = c.typed;
    leftJustify(line);
    EXPECT_EQ(line, c.justified);
  }
}

TEST(FindArgument, Forms) {
  struct Case { std::string_view typed; ParsedFind::Outcome outcome; std::string_view digits; bool hex; int bad; };
  using O = ParsedFind::Outcome;
  // Unquoted text may hold no inner blank, and a quoted argument ends at its second quote, so the
  // C after "AB" is ignored. Hex digits may be odd in number or absent. In X"1c" the small c is
  // the fourth character typed, hence position 4.
  const Case cases[] = {
      {"AB", O::Argument, "4142", false, 0},
      {"\"A B\"", O::Argument, "412042", false, 0},
      {"\"AB\"C\"", O::Argument, "4142", false, 0},
      {"X\"1C2\"", O::Argument, "1C2", true, 0},
      {"X\"\"", O::Argument, "", true, 0},
      {"X\"1c\"", O::InvalidHexDigit, "", false, 4},
      {"A B", O::Unrecognized, "", false, 0},
      {"X\"41", O::Unrecognized, "", false, 0},
  };
  for (const Case& c : cases) {
    std::string line(c.typed);
    // The parser gets the full 64-character line, so the blanks after a short argument must not
    // count as part of it.
    line.resize(64, ' ');
    const ParsedFind p = parseFindArgument(line);
    EXPECT_EQ(p.outcome, c.outcome) << c.typed;
    if (c.outcome == O::Argument) {
      EXPECT_EQ(p.argument.digits, c.digits) << c.typed;
      EXPECT_EQ(p.argument.hex, c.hex) << c.typed;
    }
    EXPECT_EQ(p.invalidPosition, c.bad) << c.typed;
  }
}

TEST(FindArgument, SearchAcrossHalvesAndPastTheEnd) {
  // Bytes 3 and 4 are X'31' and X'C2'; the y after them is no hex digit and so ends the escape.
  // The digits 1C2 begin in the low half of byte 3, which gives offset 1.
  const std::string record = "xx\x31\xC2yyAB";
  struct Case { std::string digits; bool hex; int start; bool acceptAtStart; int byte, offset; };
  const Case cases[] = {
      {"1C2", true, 1, true, 3, 1},
      {"31C2", true, 1, true, 3, 0},
      {"4142", false, 7, false, -1, 0},     // at the start byte, passed over
      {"414220", false, 1, true, 7, 0},     // the tail past the end counts as a blank
      {"", false, 4, true, 4, 0},
  };
  for (const Case& c : cases) {
    const auto m = searchRecord(record, static_cast<int>(record.size()), {c.digits, c.hex}, c.start, c.acceptAtStart);
    // A byte of -1 in the table stands for no match; the continue keeps the empty result from
    // being dereferenced.
    if (c.byte < 0) {
      EXPECT_FALSE(m) << c.digits;
      continue;
    }
    ASSERT_TRUE(m) << c.digits;
    EXPECT_EQ(m->byte, c.byte) << c.digits;
    EXPECT_EQ(m->halfByteOffset, c.offset) << c.digits;
  }
}

TEST(FindArgument, StartByteFromTheCursor) {
  const FindPage page{65, 300, 300, false};
  struct Case { int row, column, start; };
  // Data starts in column 3, so row 5, column 10 is 65 + 7 = 72. Column 70 lies right of the data
  // and moves on to the next line: 65 + 128 = 193. Row 9 would begin at byte 321, past the 300 of
  // the record.
  const Case cases[] = {{2, 13, 65}, {5, 1, 65}, {5, 10, 72}, {6, 70, 193}, {9, 3, 1}, {20, 0, 1}};  // below the page, past the record: 1
  for (const Case& c : cases) EXPECT_EQ(findStartByte(c.row * 80 + c.column, page), c.start) << c.row << "," << c.column;
  const FindPage hex{1, 320, 1000, true};
  EXPECT_EQ(findStartByte(7 * 80 + 5, hex), 3) << "a low-digit row counts as its character row";
}

TEST(KeyProtection, WhereTheKeyLies) {
  struct Case { int first, last, keyPosition, keyLength; int k0, p0, p1; };
  // The key covers bytes 3 to 8. On a page from byte 5 its third byte comes first, at page
  // position 1, and its last is at 8 - 5 + 1 = 4. A k0 of 0 can mean "not on the page" because key
  // bytes count from 1.
  const Case cases[] = {
      {1, 960, 3, 6, 1, 3, 8},       // the whole key
      {5, 300, 3, 6, 3, 1, 4},       // the page starts inside it
      {1, 4, 3, 6, 1, 3, 4},         // it runs past the page
      {100, 300, 3, 6, 0, 0, 0},     // not on the page
      {1, 100, 200, 6, 0, 0, 0},     // after the page
  };
  for (const Case& c : cases) {
    const auto on = keyOnPage({c.first, c.last, c.keyPosition, c.keyLength});
    if (c.k0 == 0) {
      EXPECT_FALSE(on) << c.first;
      continue;
    }
    ASSERT_TRUE(on) << c.first;
    EXPECT_EQ(on->firstKeyByte, c.k0);
    EXPECT_EQ(on->firstPosition, c.p0);
    EXPECT_EQ(on->lastPosition, c.p1);
  }
}

}  // namespace
}  // namespace recordview
