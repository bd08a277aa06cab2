// The main road of a session at a real 3270 emulator: the menu, a file, its selection
// screen with a condition, the record list, and the way back out.
#include <gtest/gtest.h>

#include <functional>

#include "demo_data.h"
#include "demo_server.h"

namespace {

using e2e::DemoServer;
using e2e::Terminal;

// Where the user types on the selection screens (row, column).
struct Place {
  int row;
  int column;
};
constexpr Place kReadLimit{9, 29};
constexpr Place kString1{11, 34};
constexpr Place kOperator1{12, 23};
constexpr Place kStart1{12, 48};

constexpr const char* kSessionEnded = "'RECLENS' SESSION ENDED";

// The list line of a record: its first 64 bytes, then its figure (length or record number)
// right-aligned in the last five columns.
std::string listLine(const files::Record& record, const std::string& figure) {
  return "   " + record.data.substr(0, 64) + std::string(8 + 5 - figure.size(), ' ') + figure;
}

// The list's hexadecimal lines of a record: each byte's high digit, then its low digit.
std::vector<std::string> hexLines(const files::Record& record, const std::string& figure) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string high = "   ", low = "   ";
  for (const char c : record.data.substr(0, 64)) {
    high += kDigits[static_cast<unsigned char>(c) >> 4];
    low += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  high.resize(80, ' ');
  low.resize(80, ' ');
  return {listLine(record, figure), high, low};
}

struct Road {
  std::string file;
  std::string selectionTitle;
  std::string listTitle;
  std::string value;  // condition 1: value EQ at start
  std::string start;
  std::function<std::vector<files::Record>()> records;
  std::function<std::string(const files::Record&)> figure;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.file; }

// The records that satisfy the road's condition, in the order the list shows them.
std::vector<files::Record> qualifying(const Road& road) {
  const std::size_t offset = std::stoul(road.start) - 1;
  std::vector<files::Record> found;
  for (files::Record& record : road.records())
    if (record.data.compare(offset, road.value.size(), road.value) == 0) found.push_back(std::move(record));
  return found;
}

// A page in character form: the records from `first` on, one a line.
std::vector<std::string> characterPage(const Road& road, const std::vector<files::Record>& records,
                                       std::size_t first) {
  std::vector<std::string> lines;
  for (std::size_t i = first; i < first + e2e::kListRows; ++i)
    lines.push_back(listLine(records.at(i), road.figure(records.at(i))));
  return lines;
}

// A page in hexadecimal form: five records from `first` on, three lines each, then a blank.
std::vector<std::string> hexPage(const Road& road, const std::vector<files::Record>& records,
                                 std::size_t first) {
  std::vector<std::string> lines;
  for (std::size_t i = first; i < first + 5; ++i)
    for (std::string& line : hexLines(records.at(i), road.figure(records.at(i)))) lines.push_back(line);
  lines.emplace_back(80, ' ');
  return lines;
}

std::vector<std::string> listShown(Terminal& t) {
  const std::vector<std::string> screen = t.screen();
  return {screen.begin() + e2e::kFirstListRow, screen.begin() + e2e::kFirstListRow + e2e::kListRows};
}

class MainRoad : public ::testing::TestWithParam<Road> {};

TEST_P(MainRoad, MenuSelectionListAndBack) {
  const Road& road = GetParam();
  DemoServer server;
  Terminal t(server);

  ASSERT_TRUE(t.type("RLNS"));
  ASSERT_TRUE(t.enter());
  ASSERT_TRUE(t.shows("FILE OR MAP NAME")) << t.text();

  ASSERT_TRUE(t.type(road.file));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows(road.selectionTitle)) << t.text();
  EXPECT_TRUE(t.shows("C:\\RLDEMO\\" + road.file + ".VSM")) << t.text();

  // No read limit, so that the list reaches past the first pages of the file.
  ASSERT_TRUE(t.fill(kReadLimit.row, kReadLimit.column, ""));
  ASSERT_TRUE(t.fill(kString1.row, kString1.column, road.value));
  ASSERT_TRUE(t.fill(kOperator1.row, kOperator1.column, "EQ"));
  ASSERT_TRUE(t.fill(kStart1.row, kStart1.column, road.start));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows(road.listTitle)) << t.text();
  const std::vector<files::Record> records = qualifying(road);
  EXPECT_EQ(listShown(t), characterPage(road, records, 0)) << t.text();

  ASSERT_TRUE(t.pf(8));
  EXPECT_EQ(listShown(t), characterPage(road, records, e2e::kListRows)) << t.text();
  ASSERT_TRUE(t.pf(7));
  EXPECT_EQ(listShown(t), characterPage(road, records, 0)) << t.text();
  ASSERT_TRUE(t.pf(2));
  EXPECT_EQ(listShown(t), hexPage(road, records, 0)) << t.text();
  ASSERT_TRUE(t.pf(2));
  EXPECT_EQ(listShown(t), characterPage(road, records, 0)) << t.text();

  // Back to the selection screen, which shows the condition as it was typed.
  ASSERT_TRUE(t.pf(3));
  ASSERT_TRUE(t.shows(road.selectionTitle)) << t.text();
  EXPECT_EQ(t.at(kString1.row, kString1.column), road.value) << t.text();

  ASSERT_TRUE(t.clear());
  ASSERT_TRUE(t.shows("FILE OR MAP NAME")) << t.text();
  ASSERT_TRUE(t.pf(3));
  EXPECT_EQ(t.at(0), kSessionEnded) << t.text();
}

INSTANTIATE_TEST_SUITE_P(
    DemoFiles, MainRoad,
    ::testing::Values(
        Road{"CUSTMAST", "KEY-SEQUENCED FILE SELECTION", "RECORD LIST OF A KEY-SEQUENCED FILE",
             "ALICE", "29", demo::customerRecords,
             [](const files::Record& r) { return std::to_string(r.data.size()); }},
        Road{"ORDERLOG", "RELATIVE-RECORD FILE SELECTION", "RECORD LIST OF A RELATIVE-RECORD FILE",
             "SHIPPED", "61", demo::orderRecords,
             [](const files::Record& r) { return std::to_string(files::rrnOf(r.key)); }}),
    [](const ::testing::TestParamInfo<Road>& road) { return road.param.file; });

std::vector<std::string> keysShown(Terminal& t) {
  std::vector<std::string> keys;
  for (const std::string& line : listShown(t)) keys.push_back(line.substr(3, 8));
  return keys;
}

std::vector<std::string> keysOf(const std::vector<files::Record>& records, std::size_t count) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back(records.at(i).key);
  return keys;
}

// The customer master holds exactly these records, each as it was.
void expectStored(const DemoServer& server, const std::vector<files::Record>& expected) {
  const auto stored = server.records("CUSTMAST");
  ASSERT_EQ(stored.size(), expected.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    ASSERT_EQ(stored[i].key, expected[i].key);
    ASSERT_EQ(stored[i].data, expected[i].data) << "record " << stored[i].key;
  }
}

// Two terminals list the same file; one deletes a record the other has on its page, even
// the one the other has just marked for deletion.
TEST(TwoTerminals, ADeletionElsewhereLosesNothingElse) {
  DemoServer server;
  Terminal first(server), second(server);
  for (Terminal* t : {&first, &second}) {
    ASSERT_TRUE(t->type("RLNS"));
    ASSERT_TRUE(t->enter());
    ASSERT_TRUE(t->type("CUSTMAST"));
    ASSERT_TRUE(t->pf(1));
    ASSERT_TRUE(t->pf(1));
    ASSERT_TRUE(t->shows("RECORD LIST OF A KEY-SEQUENCED FILE")) << t->text();
  }
  std::vector<files::Record> left = demo::customerRecords();
  const int thirdLine = e2e::kFirstListRow + 2;
  const files::Record third = left[2];
  ASSERT_EQ(first.at(thirdLine).substr(0, 8), third.key);

  ASSERT_TRUE(first.moveCursor(thirdLine, 10));
  ASSERT_TRUE(first.pf(11));
  ASSERT_TRUE(first.shows("TO DELETE HIGHLITED RECORD - PF11")) << first.text();

  ASSERT_TRUE(second.moveCursor(thirdLine, 10));
  ASSERT_TRUE(second.pf(11));
  ASSERT_TRUE(second.pf(11));
  ASSERT_TRUE(second.shows("RECORD DELETED. KEY " + third.key)) << second.text();
  EXPECT_EQ(second.at(thirdLine).substr(0, 8), left[3].key) << second.text();
  left.erase(left.begin() + 2);

  // The first terminal's second PF11 finds the record gone: it says so and deletes nothing.
  ASSERT_TRUE(first.moveCursor(thirdLine, 10));
  ASSERT_TRUE(first.pf(11));
  EXPECT_TRUE(first.shows("NOTFND")) << first.text();
  EXPECT_FALSE(first.shows("RECORD DELETED")) << first.text();
  expectStored(server, left);

  // Its list goes on. Paged from the cursor line, the page starts where the gone record
  // stood, with the record after it; paged back, every other record is there.
  ASSERT_TRUE(first.pf(8));
  EXPECT_EQ(first.at(e2e::kFirstListRow).substr(0, 8), left[2].key) << first.text();
  ASSERT_TRUE(first.pf(7));
  EXPECT_EQ(keysShown(first), keysOf(left, e2e::kListRows)) << first.text();
  // And it still deletes a record of its own.
  ASSERT_TRUE(first.moveCursor(e2e::kFirstListRow, 10));
  ASSERT_TRUE(first.pf(11));
  ASSERT_TRUE(first.pf(11));
  ASSERT_TRUE(first.shows("RECORD DELETED. KEY " + left[0].key)) << first.text();
  left.erase(left.begin());
  expectStored(server, left);

  ASSERT_TRUE(second.clear());
  ASSERT_TRUE(second.pf(3));
  EXPECT_EQ(second.at(0), kSessionEnded) << second.text();
}

}  // namespace
