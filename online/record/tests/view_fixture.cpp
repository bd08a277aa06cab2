#include "view_fixture.h"

#include "cics/api.h"
#include "files/data_set.h"
#include "formats/control_file.h"
#include "locator_queue.h"
#include "online/testing/starter.h"

namespace recordview::testing {
namespace {

using server::testing::trimRight;

// The constructor defines the starter under this id, and enter and enterList type it, so the three
// must agree.
constexpr std::string_view kStarterTransaction = "VTST";

}  // namespace

// A key longer than `length` is returned whole; nothing is cut off.
std::string sampleRecord(std::string_view key, int length) {
  std::string record(key);
  while (record.size() < static_cast<std::size_t>(length)) {
    const std::size_t p = record.size();  // the byte at position p + 1
    char c = static_cast<char>('a' + p % 26);
    // At p = 64 the letter is 'a' + 12 = 'm', made 'M': the first byte of each 64-byte line after
    // the key is a capital, so a shift by a line shows up.
    if (p % 64 == 0) c = static_cast<char>(c - 'a' + 'A');
    record += c;
  }
  return record;
}

// This is the queue item for a relative record; a keyed record's item is the key itself.
std::string packedRecordNumber(std::uint32_t rrn) {
  std::string item(recordlist::RecordLocatorItem::kRelativeLength, '\0');
  bytes::Area(item).setNumber(recordlist::RecordLocatorItem::kRecordNumber, rrn);
  return item;
}

// The lambda dereferences manager_, which is still null here and is set only in the body, so no
// task may run before that. manager_ is declared ahead of ts_ and is therefore destroyed after the
// server that uses it.
ViewTest::ViewTest(std::initializer_list<std::string_view> standIns)
    : ts_([this] { return std::make_unique<files::TaskFiles>(*manager_); }),
      world_(ts_.workDirectory()),
      standIns_(ts_.server(), standIns),
      t_(ts_.server(), "T001"),
      t2_(ts_.server(), "T002") {
  // Key position 3 and length 6 are repeated as text in keySequencedArea and as substr(2, 6) in
  // enterKeySequenced; change them together.
  world_.define({.name = std::string(kKeyFile), .keyPosition = 3, .keyLength = 6, .maxRecordLength = 2000});
  world_.define({.name = std::string(kRelativeFile), .type = files::FileType::RelativeRecord, .maxRecordLength = 2000});
  world_.define({.name = std::string(formats::kControlFileName), .keyLength = formats::kControlKeyLength,
                 .maxRecordLength = formats::kControlRecordLength});
  // Built from the world's options after the three data sets are defined.
  manager_ = std::make_unique<files::FileManager>(world_.options());
  // Enters the view (or the list) by XCTL with the list's PF1.
  online::testing::defineStarter(ts_.server(), {.program = "VSTARTER", .transid = kStarterTransaction, .abendCode = "VSTX"});
  for (std::string_view p : standIns) {
    if (p == "RLENS4") standIns_.goBack("RLENS4", "TL04", "RLENS3");
    if (p == "RLENSF") standIns_.goBack("RLENSF", "TL0F", "RLENSE");
  }
}

ViewTest::~ViewTest() = default;

// Adds two records, both begun from a cleared one: the service record gets its key in front, and
// the field record is filled through `area`, which writes into `field`. The layout has a single
// level 01 field.
void ViewTest::storeLayout(std::string_view name) {
  std::string service = formats::clearedLayoutRecord();
  service.replace(0, formats::kControlKeyLength, formats::serviceRecordKey(name));
  std::string field = formats::clearedLayoutRecord();
  const bytes::Area area(field);
  area.setText(formats::LayoutFieldRecord::kKey, formats::fieldRecordKey(name, 1));
  area.setText(formats::LayoutFieldRecord::kLevelNumber, "01");
  area.setText(formats::LayoutFieldRecord::kDataName, "CUSTOMER-RECORD");
  world_.add(formats::kControlFileName, {service, field});
}

// Holds what both organisations share; the callers add the key details. The maximum length is text
// with leading zeros and matches the 2000 of the defined files.
static online::SessionCommareaCopy listArea(std::string_view file, char listDisplayMode, char sessionMode) {
  online::SessionCommareaCopy a;
  a.setText(SessionCommarea::kScreenTag, "RLMAPM2 ");
  a.setText(SessionCommarea::kFileName, file);
  a.setFlag(SessionCommarea::kSessionMode, sessionMode);
  a.setText(SessionCommarea::kMaxRecordLength, "02000");
  a.setNumber(SessionCommarea::kReturnReason, 0);
  a.setFlag(SessionCommarea::kListDisplayMode, listDisplayMode);
  return a;
}

online::SessionCommareaCopy ViewTest::keySequencedArea(char listDisplayMode, char sessionMode) {
  online::SessionCommareaCopy a = listArea(kKeyFile, listDisplayMode, sessionMode);
  a.setText(SessionCommarea::kKeyLength, "006");
  a.setText(SessionCommarea::kKeyPosition, "00003");
  return a;
}

online::SessionCommareaCopy ViewTest::relativeArea(char listDisplayMode, char sessionMode) {
  online::SessionCommareaCopy a = listArea(kRelativeFile, listDisplayMode, sessionMode);
  a.setFlag(SessionCommarea::kRelativePathFlag, 'R');
  a.setText(SessionCommarea::kKeyLength, "001");
  return a;
}

// Can be called repeatedly in one test, as each call clears the screen and rebuilds the queue. A
// failed ASSERT leaves only this function, and the test goes on.
void ViewTest::enter(const online::SessionCommareaCopy& area, const std::vector<std::string>& items, int item,
                     bool relative) {
  // A view's CLEAR drops the list's queue, so the queue is written after.
  clearScreen();
  // The terminal id ends the queue name, giving RLQ1T001 and RLQ1T002, so two terminals keep
  // separate lists. The delete's result is ignored because there may be no queue yet.
  const std::string queue = "RLQ1" + term().id();
  (void)ts_.server().tempStorage().deleteq(queue);
  for (const std::string& i : items) {
    int n = 0;
    ASSERT_EQ(ts_.server().tempStorage().writeq({.queue = queue, .from = i, .length = static_cast<int>(i.size()), .item = &n}),
              cics::Resp::Normal);
  }
  online::SessionCommareaCopy copy = area;
  // The item number counts from 1 and goes into a copy, leaving the caller's area as it was.
  copy.setNumber(SessionCommarea::kRecordItem, item);
  // The program, area and key must be in place before ENTER runs the starter.
  online::testing::prepareStart(relative ? "RLENSE" : "RLENS3", copy.bytes(), aid::kPf1);
  term().type(kStarterTransaction);
  term().press(aid::kEnter);
}

// A conversation still pending (or a stand-in's text) goes with a CLEAR or two.
void ViewTest::clearScreen() {
  // The first CLEAR is sent even on a blank screen; up to two more follow while text remains.
  for (int i = 0; i < 3 && (i == 0 || !trimRight(term().screenText()).empty()); ++i) term().clear();
}

void ViewTest::enterList(const online::SessionCommareaCopy& area, bool relative) {
  online::testing::prepareStart(relative ? "RLENSD" : "RLENS2", area.bytes(), aid::kPf1);
  clearScreen();
  term().type(kStarterTransaction);
  term().press(aid::kEnter);
}

// The record must reach byte 8 for a full key, because the queue item is cut from bytes 3 to 8.
void ViewTest::enterKeySequenced(std::string_view record, char listDisplayMode) {
  world_.add(kKeyFile, {std::string(record)});
  enter(keySequencedArea(listDisplayMode), {std::string(record.substr(2, 6))});
}

void ViewTest::enterRelative(std::uint32_t rrn, std::string_view record, char listDisplayMode) {
  world_.addAt(kRelativeFile, rrn, record);
  enter(relativeArea(listDisplayMode), {packedRecordNumber(rrn)}, 1, true);
}

void ViewTest::enterEither(bool relative, std::string_view record, char listDisplayMode) {
  if (relative)
    enterRelative(4, record, listDisplayMode);
  else
    enterKeySequenced(record, listDisplayMode);
}

// Not trimmed, so a test can also check the blanks after a record's end.
std::string ViewTest::line(int k) const { return term().line(kFirstLineRow + k).substr(3, 64); }
std::string ViewTest::label(int k) const { return term().line(kFirstLineRow + k).substr(68, 5); }
std::string ViewTest::message() const { return trimRight(term().line(kMessageRow).substr(1)); }
std::string ViewTest::condition() const { return trimRight(term().line(kConditionRow).substr(1)); }
std::string ViewTest::command() const { return trimRight(term().line(kCommandRow).substr(13, 64)); }
std::string ViewTest::header(int row, int column, int length) const {
  return term().line(row).substr(static_cast<std::size_t>(column), static_cast<std::size_t>(length));
}
char ViewTest::lineAttribute(int k) const { return term().attributeAt(kFirstLineRow + k, 3); }
bool ViewTest::commandBright() const { return term().attributeAt(kCommandRow, 13) == 'I'; }

// Fails the test when the position takes no input; to test a refusal, call typeAt directly.
void ViewTest::typeOnLine(int k, int column, std::string_view text) {
  ASSERT_TRUE(term().typeAt(kFirstLineRow + k, 3 + column, text)) << "line " << k << " column " << column;
}

void ViewTest::commandKey(std::string_view text, std::uint8_t key) {
  term().typeAt(kCommandRow, 13, text);
  term().press(key, kCommandRow, 13);
}

void ViewTest::pressOnLine(std::uint8_t key, int k, int column) { term().press(key, kFirstLineRow + k, 3 + column); }

// Opens the data set afresh on each call, bypassing the server's file manager, and gives nullopt
// when the key is absent.
std::optional<std::string> ViewTest::storedKeySequenced(std::string_view key) const {
  files::DataSet ds(world_.hostPath(kKeyFile), false);
  return ds.get(key);
}

std::optional<std::string> ViewTest::storedRelative(std::uint32_t rrn) const {
  files::DataSet ds(world_.hostPath(kRelativeFile), false);
  return ds.get(files::rrnKey(rrn));
}

void ViewTest::eraseKeySequenced(std::string_view key) {
  files::DataSet ds(world_.hostPath(kKeyFile), false);
  ds.erase(key);
}

int ViewTest::queueItems(std::string_view prefix) {
  return ts_.server().tempStorage().itemCount(std::string(prefix) + term().id());
}

Entry ViewTest::entered(std::string_view program) {
  const auto last = standIns_.last();
  if (!last || last->program != program) {
    ADD_FAILURE() << program << " was not entered";
    return {std::string(program), std::string(2000, ' '), 0};
  }
  return {last->program, last->commarea, last->aid};
}

}  // namespace recordview::testing
