/*
 * Checks what a printer terminal leaves in its spool files and what it passes to an attached
 * printer session. The tests of the terminal send screen writes between taskStarted() and
 * taskEnded(), then compare the files under the fixture's temporary directory with exact text.
 * FakePrinter takes the place of the session and keeps the records and job ends it is given.
 */
#include "tn3270/printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tn3270 {
namespace {

class FakePrinter : public PrinterSink {
 public:
  std::vector<std::string> records;
  int endsOfJob = 0;
  void sendRecord(std::string datastream) override { records.push_back(std::move(datastream)); }
  void sendEndOfJob() override { ++endsOfJob; }
};

// A chunk of a printer page as the print transaction sends it: `rows` lines of 131
// characters, each after its attribute byte (which prints as a blank).
bms::Outbound pageChunk(int rows, const std::string& firstLine) {
  bms::Outbound write;
  write.erase = true;
  write.print = true;
  write.rows = rows;
  write.columns = 132;
  for (int row = 0; row < rows; ++row)
    write.fields.push_back({row * 132, '-', row == 0 ? firstLine : std::string()});
  return write;
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Process id and test name keep the directories of tests running side by side apart; TearDown also
// runs after a failed ASSERT.
struct Printer : ::testing::Test {
  std::filesystem::path spool =
      std::filesystem::temp_directory_path() /
      ("reclens-spool-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void TearDown() override { std::filesystem::remove_all(spool); }
};

TEST_F(Printer, PrintedLinesOfMapsAndText) {
  bms::Outbound map = pageChunk(3, "");
  // The length 6 keeps the zero byte, which prints as a blank. The second field's attribute is at
  // row 1, column 130, so X takes the last column and YZ runs on to the next row.
  map.fields = {{0, '-', std::string("AB\0C  ", 6)}, {132 + 130, '-', "XYZ"}};
  EXPECT_EQ(printedLines(map), (std::vector<std::string>{" AB C", std::string(131, ' ') + "X", "YZ"}));

  bms::Outbound text;
  text.text = std::string(79, ' ').replace(0, 5, "HELLO");
  EXPECT_EQ(printedLines(text), (std::vector<std::string>{"HELLO"}));
  text.text = std::string(85, 'x');
  EXPECT_EQ(printedLines(text), (std::vector<std::string>{std::string(80, 'x'), "xxxxx"}));
}

TEST_F(Printer, EachTaskSpoolsItsPagesWithFormFeedsBetween) {
  PrinterTerminal printer("RPRN", spool);
  auto attached = std::make_shared<FakePrinter>();
  ASSERT_TRUE(printer.attach(attached));
  // A second session is refused while the first is attached.
  EXPECT_FALSE(printer.attach(std::make_shared<FakePrinter>()));

  printer.taskStarted();
  for (int chunk = 0; chunk < 6; ++chunk) printer.send(pageChunk(22, "CHUNK " + std::to_string(chunk)));
  printer.taskEnded();
  printer.taskStarted();
  bms::Outbound message;
  message.erase = message.print = true;
  message.text = "'RL05' DID NOT FIND MAP";
  printer.send(message);
  printer.taskEnded();

  const auto files = printer.spoolFiles();
  ASSERT_EQ(files.size(), 2u);
  // 22 line feeds: one ends the heading line, the other 21 are the chunk's empty rows.
  std::string chunk(22, '\n');
  const auto page = [&](int first) {
    return " CHUNK " + std::to_string(first) + chunk + " CHUNK " + std::to_string(first + 1) +
           chunk + " CHUNK " + std::to_string(first + 2) + chunk;
  };
  EXPECT_EQ(contents(files[0]), page(0) + "\f" + page(3));
  EXPECT_EQ(contents(files[1]), "'RL05' DID NOT FIND MAP\n");

  // The printer session got the same lines, one record a write, and an end of each job.
  ASSERT_EQ(attached->records.size(), 7u);
  EXPECT_EQ(attached->endsOfJob, 2);
  EXPECT_EQ(attached->records[3].find('\x0C'), 2u);  // a form feed opens the second page
  // The write that fills page one carries no form feed; it waits for the next write, so a file
  // does not end with one.
  EXPECT_EQ(attached->records[2].find('\x0C'), std::string::npos);
}

TEST_F(Printer, NothingIsLostWithoutAPrinterSession) {
  PrinterTerminal printer("RPRN", spool);
  auto attached = std::make_shared<FakePrinter>();
  ASSERT_TRUE(printer.attach(attached));
  // Detaching stops the records but not the spooling, and frees the place for the attach() at the
  // end.
  printer.detach(attached.get());
  printer.taskStarted();
  printer.send(pageChunk(22, "ONLY"));
  printer.taskEnded();
  EXPECT_TRUE(attached->records.empty());
  ASSERT_EQ(printer.spoolFiles().size(), 1u);
  EXPECT_EQ(contents(printer.spoolFiles()[0]), " ONLY" + std::string(22, '\n'));
  EXPECT_TRUE(printer.attach(std::make_shared<FakePrinter>()));  // free again
}

}  // namespace
}  // namespace tn3270
