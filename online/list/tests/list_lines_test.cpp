/*
 * Tests how records become the lines of a list page, without a server or terminal. formatRecord is
 * called repeatedly on one PageLines and adds one line per record, or three in hex mode, while the
 * tests watch the line count, the figures and the highest byte shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "list_lines.h"

namespace recordlist {
namespace {

TEST(ListLines, WindowOfTheRecordFromTheFirstByteShown) {
  struct Case {
    int recordLength;
    // Counted from 1: a 200-byte record shown from byte 150 fills 51 columns, bytes 150 to 200,
    // and the highest byte shown is 200.
    int firstByte;
    int shownFrom;  // record position in column 1 (0: blank line)
    int shownCount;
    int highest;
  };
  const Case cases[] = {
      {10, 1, 1, 10, 10},     // shorter than the window: blanks after it
      {80, 100, 0, 0, 0},     // ends before the window: a blank line, nothing raised
      {200, 150, 150, 51, 200},
      {200, 1, 1, 64, 64},
  };
  for (const Case& c : cases) {
    std::string record;
    for (int i = 0; i < c.recordLength; ++i) record += static_cast<char>('A' + i % 26);
    PageLines page;
    formatRecord(page, record, c.firstByte, false, c.recordLength);
    std::string expected(kWindowWidth, ' ');
    if (c.shownFrom > 0)
      expected.replace(0, static_cast<std::size_t>(c.shownCount),
                       record.substr(static_cast<std::size_t>(c.shownFrom - 1),
                                     static_cast<std::size_t>(c.shownCount)));
    EXPECT_EQ(page.lines[0], expected) << c.recordLength << " from " << c.firstByte;
    EXPECT_EQ(page.figures[0], c.recordLength);
    EXPECT_EQ(page.highestShownByte, c.highest);
    EXPECT_EQ(page.linesFilled, 1);
  }
}

TEST(ListLines, HexModeUsesThreeLinesWithTheFigureOnTheFirst) {
  PageLines page;
  // The explicit length keeps the zero byte inside the string. Each byte is read downwards: 'a' is
  // hex 61, so 6 stands above 1, and '~' gives 7 above E; bytes 00 and FF appear as dots on the
  // character line.
  const std::string record("a\0\xFF~", 4);
  for (int i = 0; i < 5; ++i) formatRecord(page, record, 1, true, 4);
  EXPECT_EQ(page.linesFilled, 15);
  EXPECT_EQ(page.lines[12].substr(0, 5), "a..~ ");
  EXPECT_EQ(page.lines[13].substr(0, 5), "60F7 ");
  EXPECT_EQ(page.lines[14].substr(0, 5), "10FE ");
  EXPECT_EQ(page.figures[12], 4);
  EXPECT_EQ(page.figures[13], 0);
  EXPECT_EQ(page.figures[14], 0);
  formatRecord(page, record, 1, true, 4);  // no room for a sixth triple
  EXPECT_EQ(page.linesFilled, 15);
}

TEST(ListLines, LimitMarkerAndFigures) {
  PageLines page;
  formatRecord(page, "X", 1, false, 1);
  addLimitMarker(page);
  // 15 blanks, 41 characters of text and 8 blanks make up the 64-column window.
  EXPECT_EQ(page.lines[1], std::string(15, ' ') + "** LIMIT OF RECORDS TO BE READ REACHED **" +
                               std::string(8, ' '));
  EXPECT_EQ(page.lines[1].size(), 64u);
  EXPECT_EQ(page.linesFilled, 1);  // the marker is no record line
  EXPECT_EQ(figureText(0), "     ");
  EXPECT_EQ(figureText(80), "   80");
  EXPECT_EQ(figureText(10005), "10005");
  // Five columns keep the low five digits, so the leading 1 is lost.
  EXPECT_EQ(figureText(123456), "23456");
  EXPECT_EQ(figureText(kUnknownRecordNumber), "   ? ");
  EXPECT_EQ(zeroSuppressed(100, 4), " 100");
  EXPECT_EQ(zeroSuppressed(12345, 4), "2345");
}

}  // namespace
}  // namespace recordlist
