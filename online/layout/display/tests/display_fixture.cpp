/*
 * Sets up a server with its files and a scripted terminal, and stores test layouts through the
 * same parser and record builders the layout code provides. Tests then reach the display by
 * keystrokes from the menu or pick list and read the result back from screen rows. The file
 * manager is created last in the constructor, and the server's tasks depend on it.
 */
#include "display_fixture.h"

#include "files/data_set.h"
#include "formats/control_file.h"
#include "layout/description_parser.h"
#include "layout/layout_records.h"

namespace layoutdisplay::testing {

using server::testing::trimRight;

// The lambda dereferences manager_, which is null until the constructor's last statement, so no
// task may ask for its files before then.
DisplayTest::DisplayTest()
    : ts_([this] { return std::make_unique<files::TaskFiles>(*manager_); }),
      world_(ts_.workDirectory()),
      t_(ts_.server(), "T001") {
  world_.define({.name = std::string(formats::kControlFileName), .keyLength = formats::kControlKeyLength,
                 .maxRecordLength = formats::kControlRecordLength});
  world_.define({.name = std::string(kUserFile), .keyPosition = 1, .keyLength = 6, .maxRecordLength = 200});
  world_.define({.name = std::string(kRelativeFile), .type = files::FileType::RelativeRecord, .maxRecordLength = 200});
  // Comes after the three define calls so that the options taken from world_ include those files.
  manager_ = std::make_unique<files::FileManager>(world_.options());
}

// Members are destroyed in reverse order of declaration, so manager_, declared first, outlives the
// server whose lambda uses it.
DisplayTest::~DisplayTest() = default;

void DisplayTest::storeLayout(std::string_view name, const std::vector<std::string>& entries, bool withService) {
  std::vector<std::string> lines;
  // Eleven blanks start the entry in column 12, where area B of a COBOL source line begins.
  for (const std::string& e : entries) lines.push_back("           " + e);
  const layout::ParsedLayout parsed = layout::parseDescription(lines);
  // A failed ASSERT leaves only this helper; the calling test goes on without the layout.
  ASSERT_FALSE(parsed.failure) << *parsed.failure;
  std::vector<std::string> records;
  for (const layout::LayoutEntry& entry : parsed.entries) records.push_back(layout::layoutFieldRecord(name, entry));
  // The service record carries the number of entries, from which "M" with PF8 works out the last
  // page.
  if (withService) records.push_back(layout::layoutServiceRecord(name, static_cast<int>(parsed.entries.size())));
  world_.add(formats::kControlFileName, records);
}

void DisplayTest::storeServiceOnly(std::string_view name, int fieldCount) {
  world_.add(formats::kControlFileName, std::vector<std::string>{layout::layoutServiceRecord(name, fieldCount)});
}

void DisplayTest::eraseServiceRecord(std::string_view name) {
  files::DataSet ds(world_.hostPath(formats::kControlFileName), false);
  ds.erase(formats::serviceRecordKey(name));
}

// The names follow the field order, so a test can tell from F07 that field 7 is shown. Even a
// count below 2 yields the 01 entry.
std::vector<std::string> DisplayTest::numberedFields(int fields) {
  std::vector<std::string> entries{"01 F01."};
  for (int n = 2; n <= fields; ++n) entries.push_back("05 F" + std::string(n < 10 ? "0" : "") + std::to_string(n) + " PIC X(2).");
  return entries;
}

// The first CLEAR is unconditional; up to two more follow while the screen still shows text.
void DisplayTest::fromMenu(std::string_view name) {
  // A conversation still pending goes with a CLEAR or two.
  for (int i = 0; i < 3 && (i == 0 || !trimRight(t_.screenText()).empty()); ++i) t_.clear();
  t_.type("RLNS");
  t_.press(aid::kEnter);
  t_.typeAt(4, 24, name);
  t_.press(aid::kPf2);
}

void DisplayTest::fromPickList(std::string_view name) {
  // With no name typed, PF2 is expected to bring up the pick list.
  fromMenu("");
  for (int row = 0; row < 24; ++row) {
    // The blank after the name keeps F1 from matching a line for F10.
    const std::size_t at = t_.line(row).find(std::string(name) + " ");
    // Skips the heading rows and accepts the name only at the start of a line, not in a later
    // column.
    if (row > 4 && at != std::string::npos && at < 3) {
      t_.press(aid::kPf1, row, 2);
      return;
    }
  }
  // Prints the whole screen, since the cause is often that another screen came up.
  ADD_FAILURE() << name << " is not on the pick list:\n" << t_.screenText();
}

std::string DisplayTest::detail(int k) const { return t_.line(kFirstDetailRow + k - 1).substr(1); }
std::string DisplayTest::nameOn(int k) const { return trimRight(detail(k).substr(0, 33)); }
std::string DisplayTest::message() const { return trimRight(t_.line(22).substr(1)); }
std::string DisplayTest::condition() const { return trimRight(t_.line(21).substr(1)); }
std::string DisplayTest::command() const { return trimRight(t_.line(kCommandRow).substr(kCommandColumn, 64)); }

// Paging and find derive only the row from the cursor position, so column 10 is as good as any
// other on a detail line.
void DisplayTest::pressOnLine(std::uint8_t key, int k) {
  if (k == 0)
    t_.press(key, kCommandRow, kCommandColumn);
  else
    t_.press(key, kFirstDetailRow + k - 1, 10);
}

void DisplayTest::commandKey(std::string_view text, std::uint8_t key, int k) {
  // Typing comes first because pressOnLine then puts the cursor where the key should act.
  t_.typeAt(kCommandRow, kCommandColumn, text);
  pressOnLine(key, k);
}

}  // namespace layoutdisplay::testing
