/*
 * Sets up the server, files and terminal for a pick-list test, then drives the screen by typing at
 * fixed rows and columns and reads it back the same way. File definitions and layouts go in first,
 * ready() installs them, and fromMenu() or run() then starts a conversation. The readers return
 * what the terminal holds at that moment, and their positions must agree with the field table in
 * rlmapma.h.
 */
#include "pick_fixture.h"

#include "formats/control_file.h"
#include "picklist/rlmapma.h"

namespace picklist::testing {

using server::testing::trimRight;

// The lambda reads manager_ only when the server calls it, so it can be handed over while manager_
// is still null. The manager has to come last because it needs world_, which needs the server's
// work directory.
PickListTest::PickListTest(std::initializer_list<std::string_view> standIns)
    : ts_([this] { return manager_->beginUnitOfWork(); }),
      world_(ts_.workDirectory()),
      standIns_(ts_.server(), standIns),
      t_(ts_.server(), "T001") {
  world_.define({.name = std::string(formats::kControlFileName), .keyLength = formats::kControlKeyLength,
                 .maxRecordLength = formats::kControlRecordLength, .description = "RECLENS CONTROL FILE"});
  manager_ = std::make_unique<files::FileManager>(world_.options());
}

PickListTest::~PickListTest() = default;

void PickListTest::storeLayout(std::string_view layout, std::string_view firstDataName) {
  std::string service = formats::clearedLayoutRecord();
  // The record keeps its length only if the key put in is exactly kControlKeyLength long.
  service.replace(0, formats::kControlKeyLength, formats::serviceRecordKey(layout));
  world_.add(formats::kControlFileName, {service});
  if (firstDataName.empty()) return;
  std::string field = formats::clearedLayoutRecord();
  const bytes::Area area(field);
  area.setText(formats::LayoutFieldRecord::kKey, formats::fieldRecordKey(layout, 1));
  area.setText(formats::LayoutFieldRecord::kLevelNumber, "01");
  area.setText(formats::LayoutFieldRecord::kDataName, firstDataName);
  world_.add(formats::kControlFileName, {field});
}

void PickListTest::ready() { manager_->installDefinitions(); }

// A screen that is still not blank after eight CLEARs raises no failure here; the transaction id
// is typed all the same.
void PickListTest::run(std::string_view transid) {
  // Each CLEAR goes to the conversation that waits for a key, which may leave for another
  // program or end with a text; once none waits, CLEAR just clears the screen.
  for (int tries = 0; tries < 8; ++tries) {
    t_.clear();
    bool blank = true;
    for (int row = 0; row < bms::kRows && blank; ++row) blank = trimRight(t_.line(row)).empty();
    if (blank) break;
  }
  t_.type(transid);
  t_.press(cics::aid::kEnter);
}

void PickListTest::fromMenu(std::string_view typed, std::uint8_t key) {
  run("RLNS");
  t_.typeAt(4, 24, typed);
  t_.press(key);
}

void PickListTest::pressOnLine(std::uint8_t key, int n) {
  if (n == 0)
    t_.press(key, 3, 13);
  else
    t_.press(key, kFirstLineRow + n - 1, 5);
}

void PickListTest::command(std::string_view text) { t_.typeAt(3, 13, text); }

// Column 0 is dropped because the line's data starts in column 1.
std::string PickListTest::line(int n) const { return t_.line(kFirstLineRow + n - 1).substr(1); }
std::string PickListTest::name(int n) const { return trimRight(line(n).substr(0, 8)); }
// Compares with the one attribute '9', so a line made bright by another attribute counts as not
// chosen.
bool PickListTest::bright(int n) const { return t_.attributeAt(kFirstLineRow + n - 1, 1) == kChosenLineAttribute; }
std::string PickListTest::message() const { return trimRight(t_.line(21).substr(1)); }
std::string PickListTest::message2() const { return trimRight(t_.line(22).substr(1)); }
bool PickListTest::commandBright() const { return t_.attributeAt(3, 13) == kErrorAttribute; }
std::string PickListTest::title() const { return t_.line(2).substr(1, 6); }
std::string PickListTest::total() const { return t_.line(2).substr(15, 4); }
std::string PickListTest::first() const { return t_.line(2).substr(27, 4); }
std::string PickListTest::last() const { return t_.line(2).substr(35, 4); }

// A blank line adds an empty name but still its separator: two names read with count 3 give "A B
// ".
std::string PickListTest::firstNames(int count) const {
  std::string names;
  for (int n = 1; n <= count; ++n) names += (n > 1 ? " " : "") + name(n);
  return names;
}

// Pads to two digits at least: 7 gives 07, 100 stays 100. The size test keeps the unsigned
// subtraction from wrapping at three digits. From 100 on the names no longer sort by number, as
// 100 comes before 11.
std::string numberedName(std::string_view prefix, int n) {
  const std::string digits = std::to_string(n);
  return std::string(prefix) + std::string(digits.size() < 2 ? 2 - digits.size() : 0, '0') + digits;
}

}  // namespace picklist::testing
