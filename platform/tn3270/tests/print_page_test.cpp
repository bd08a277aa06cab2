#include "tn3270/print_page.h"

#include <gtest/gtest.h>

namespace tn3270 {
namespace {

// A chunk of a printer page as the print transaction sends it: `rows` lines of 131
// characters, each after its attribute byte (which prints as a blank).
bms::Outbound pageChunk(int rows, const std::string& firstLine, bool print = true) {
  bms::Outbound write;
  write.erase = true;
  write.print = print;
  write.rows = rows;
  write.columns = 132;
  for (int row = 0; row < rows; ++row)
    write.fields.push_back({row * 132, '-', row == 0 ? firstLine : std::string()});
  return write;
}

bms::Outbound text(const std::string& message, bool print = true) {
  bms::Outbound write;
  write.erase = true;
  write.print = print;
  write.text = message;
  return write;
}

TEST(PrintPaper, MapsPrintEveryRowAndTextTheLinesItFills) {
  PrintPaper paper;
  bms::Outbound map = pageChunk(3, "");
  map.fields = {{0, '-', std::string("AB\0C  ", 6)}, {132 + 130, '-', "XYZ"}};
  EXPECT_EQ(spoolText(paper.write(map)), " AB C\n" + std::string(131, ' ') + "X\nYZ\n");
  EXPECT_EQ(spoolText(paper.write(text(std::string(79, ' ').replace(0, 5, "HELLO")))), "HELLO\n");
  EXPECT_EQ(spoolText(paper.write(text(std::string(85, 'x')))),
            std::string(80, 'x') + "\nxxxxx\n");
}

TEST(PrintPaper, SixtySixLinesToAPageAcrossWrites) {
  PrintPaper paper;
  std::string printed;
  printed += spoolText(paper.write(text("'RL05' READ F FAILED")));  // a message ahead of the pages
  for (int chunk = 0; chunk < 6; ++chunk)
    printed += spoolText(paper.write(pageChunk(22, "CHUNK " + std::to_string(chunk))));
  printed += spoolText(paper.finish());
  std::string expected = "'RL05' READ F FAILED\n";
  for (int chunk = 0; chunk < 6; ++chunk) {
    expected += " CHUNK " + std::to_string(chunk) + "\n";
    for (int row = 1; row < 22; ++row) expected += (chunk == 2 || chunk == 5) && row == 21 ? "\f\n" : "\n";
  }
  EXPECT_EQ(printed, expected);

  // The next task starts a sheet of its own, without a form feed.
  EXPECT_EQ(spoolText(paper.write(pageChunk(22, "NEXT"))), " NEXT" + std::string(22, '\n'));
}

TEST(PrintPaper, WritesWithoutPrintWaitInTheBufferAndNothingIsLostAtTheEnd) {
  PrintPaper paper;
  EXPECT_TRUE(paper.write(text("FIRST", false)).empty());
  EXPECT_EQ(spoolText(paper.finish()), "FIRST\n");
  EXPECT_TRUE(paper.finish().empty());
}

}  // namespace
}  // namespace tn3270
