/*
 * Gives the layout view tests a server with its files, a terminal and a way into either view. A
 * test stores a layout in the control file, then enters a view: the record is added, a commarea
 * built, the locator queue filled, and a starter transaction passes it all to the program. After
 * that it types and presses keys, and reads results from the screen, the stored files, the queue
 * or the recorded print requests. Those requests are kept in one recorder for the whole process,
 * which the constructor empties for each test.
 */
#include "layout_fixture.h"

#include <mutex>

#include "cics/api.h"
#include "files/data_set.h"
#include "formats/control_file.h"
#include "locator_queue.h"
#include "online/testing/starter.h"

namespace layoutview::testing {
namespace {

using server::testing::trimRight;
using Record = formats::LayoutFieldRecord;

constexpr std::string_view kStarterTransaction = "LTST";

// The print requests RL05 was started with.
struct PrintRequests {
  // Guards `requests`, which the print task fills and the test reads; each access below takes it.
  std::mutex mutex;
  std::vector<std::string> requests;
};
// A static, because printProgram is a plain function and has no fixture object to reach.
PrintRequests& printRecorder() {
  static PrintRequests p;
  return p;
}

// The print program: answers the probe at once; started, it keeps the request.
void printProgram(cics::Api& cics) {
  // The probe is told from a real start by its commarea length alone.
  if (cics.eib().eibcalen == SessionCommarea::kPrintProbeLength) cics.returnTo({});
  std::string request(SessionCommarea::kLength, '\0');
  int length = SessionCommarea::kLength;
  if (cics.retrieve({.into = request, .length = &length}) == cics::Resp::Normal) {
    std::lock_guard lock(printRecorder().mutex);
    // Cut to the length retrieved, so a shorter request does not carry the buffer's trailing nuls
    // into a comparison.
    printRecorder().requests.push_back(request.substr(0, static_cast<std::size_t>(length)));
  }
  cics.returnTo({});
}

// Builds one control-file record for a field. Starting from a cleared layout record leaves the
// fields not set here in their cleared state, and the name length is derived from the name so the
// two cannot disagree.
std::string fieldRecord(std::string_view layout, int sequenceNumber, const FieldSpec& f) {
  std::string record = formats::clearedLayoutRecord();
  const bytes::Area area(record);
  area.setText(Record::kKey, formats::fieldRecordKey(layout, sequenceNumber));
  area.setText(Record::kLevelNumber, f.level);
  area.setText(Record::kDataName, f.name);
  area.setText(Record::kSignFlag, f.sign);
  area.setNumber(Record::kOccurrenceNumber, f.occurrence);
  area.setText(Record::kFieldType, f.type);
  area.setNumber(Record::kFieldLength, f.length);
  area.setNumber(Record::kStartPosition, f.start);
  area.setNumber(Record::kDecimalPlaces, f.decimals);
  area.setNumber(Record::kIntegerDigits, f.integers);
  area.setNumber(Record::kNameLength, static_cast<int>(f.name.size()));
  return record;
}

}  // namespace

// Makes the locator item for a relative record, using the same field definition that
// fetchListedRecord reads it back with.
std::string packedRecordNumber(std::uint32_t rrn) {
  std::string item(recordlist::RecordLocatorItem::kRelativeLength, '\0');
  bytes::Area(item).setNumber(recordlist::RecordLocatorItem::kRecordNumber, rrn);
  return item;
}

std::string trimmed(std::string text) { return trimRight(text); }

// The lambda looks at manager_ only when it is called. The pointer is still empty while the
// members are set up and is filled in the body, so no task that needs files may run before then.
LayoutViewTest::LayoutViewTest(std::initializer_list<std::string_view> standIns)
    : ts_([this] { return std::make_unique<files::TaskFiles>(*manager_); }),
      world_(ts_.workDirectory()),
      standIns_(ts_.server(), standIns),
      t_(ts_.server(), "T001"),
      t2_(ts_.server(), "T002") {
  // Key position 3 counts from 1; enterKeySequenced takes the same six bytes with substr(2, 6).
  // The two must change together.
  world_.define({.name = std::string(kKeyFile), .keyPosition = 3, .keyLength = 6, .maxRecordLength = 2000});
  world_.define({.name = std::string(kRelativeFile), .type = files::FileType::RelativeRecord, .maxRecordLength = 2000});
  world_.define({.name = std::string(formats::kControlFileName), .keyLength = formats::kControlKeyLength,
                 .maxRecordLength = formats::kControlRecordLength});
  // Made after the three files are defined, so that the options it is given include them.
  manager_ = std::make_unique<files::FileManager>(world_.options());
  online::testing::defineStarter(ts_.server(), {.program = "LSTARTER", .transid = kStarterTransaction, .abendCode = "LSTX"});
  ts_.server().defineProgram("RLENS5", &printProgram);
  std::lock_guard lock(printRecorder().mutex);
  printRecorder().requests.clear();
}

LayoutViewTest::~LayoutViewTest() = default;

// Without sequence numbers the fields are numbered from 1. A list that is given needs an entry for
// each field, as it is indexed unchecked, and it may have gaps. Leaving out the service record
// lets a test reach the paging message for a missing one.
void LayoutViewTest::storeLayout(std::string_view name, const std::vector<FieldSpec>& fields,
                                 std::vector<int> sequenceNumbers, bool withServiceRecord) {
  std::vector<std::string> records;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int sequence = sequenceNumbers.empty() ? static_cast<int>(i + 1) : sequenceNumbers[i];
    records.push_back(fieldRecord(name, sequence, fields[i]));
  }
  if (withServiceRecord) {
    std::string service = formats::clearedLayoutRecord();
    service.replace(0, formats::kControlKeyLength, formats::serviceRecordKey(name));
    // The number of fields, not the highest sequence number: fields numbered 1, 2 and 5 give 3.
    bytes::Area(service).setNumber(formats::LayoutServiceRecord::kFieldCount, static_cast<int>(fields.size()));
    records.push_back(service);
  }
  world_.add(formats::kControlFileName, records);
}

// Field 7 becomes "F0007", one byte long at position 7. The count must stay below 10000, since a
// five-digit number would make the unsigned 4 - n.size() wrap.
void LayoutViewTest::storeNumberedLayout(std::string_view name, int count) {
  std::vector<FieldSpec> fields;
  for (int i = 1; i <= count; ++i) {
    std::string n = std::to_string(i);
    fields.push_back({.name = "F" + std::string(4 - n.size(), '0') + n, .length = 1, .start = i});
  }
  storeLayout(name, fields);
}

// The part of the commarea common to both views. Record item 1 points at the first item enter()
// writes, and "02000" repeats the maximum length the files are defined with.
static online::SessionCommareaCopy viewArea(std::string_view file, std::string_view record, std::string_view layout,
                                            char displayMode) {
  online::SessionCommareaCopy a;
  a.setText(SessionCommarea::kFileName, file);
  a.setFlag(SessionCommarea::kSessionMode, 'F');
  a.setText(SessionCommarea::kMaxRecordLength, "02000");
  a.setNumber(SessionCommarea::kRecordItem, 1);
  a.setNumber(SessionCommarea::kRecordLength, static_cast<std::int64_t>(record.size()));
  a.setFlag(SessionCommarea::kDisplayMode, displayMode);
  a.setText(SessionCommarea::kLayoutName, layout);
  return a;
}

online::SessionCommareaCopy LayoutViewTest::keySequencedArea(std::string_view record, std::string_view layout,
                                                             char displayMode) {
  online::SessionCommareaCopy a = viewArea(kKeyFile, record, layout, displayMode);
  // Length and position are digit text here and have to match the key the file is defined with in
  // the constructor.
  a.setText(SessionCommarea::kKeyLength, "006");
  a.setText(SessionCommarea::kKeyPosition, "00003");
  a.setText(SessionCommarea::kCallerProgram, "RLENS3");
  return a;
}

online::SessionCommareaCopy LayoutViewTest::relativeArea(std::string_view record, std::string_view layout,
                                                         char displayMode) {
  online::SessionCommareaCopy a = viewArea(kRelativeFile, record, layout, displayMode);
  a.setText(SessionCommarea::kKeyLength, "001");
  a.setText(SessionCommarea::kCallerProgram, "RLENSE");
  return a;
}

// Puts the terminal and queue into a known state, then starts the program through the starter
// transaction. The area and key must be prepared before the transaction is typed, because the
// starter hands them on.
void LayoutViewTest::enter(std::string_view program, const online::SessionCommareaCopy& area,
                           const std::vector<std::string>& items, std::uint8_t key) {
  // Clears once in every case, and up to twice more while something is still on the screen.
  for (int i = 0; i < 3 && (i == 0 || !trimRight(term().screenText()).empty()); ++i) term().clear();
  // The queue name is the prefix plus the terminal id. Items from an earlier entry are deleted, or
  // item 1 would be the old record's.
  const std::string queue = "RLQ1" + term().id();
  (void)ts_.server().tempStorage().deleteq(queue);
  for (const std::string& item : items) {
    int n = 0;
    // A failed ASSERT leaves only this method; the calling test runs on unless it checks for the
    // failure itself.
    ASSERT_EQ(ts_.server().tempStorage().writeq(
                  {.queue = queue, .from = item, .length = static_cast<int>(item.size()), .item = &n}),
              cics::Resp::Normal);
  }
  online::testing::prepareStart(program, area.bytes(), key);
  term().type(kStarterTransaction);
  term().press(aid::kEnter);
}

// The locator item is the key cut from the record, so the record needs all eight leading bytes for
// a full key.
void LayoutViewTest::enterKeySequenced(std::string_view record, std::string_view layout, char displayMode) {
  world_.add(kKeyFile, {std::string(record)});
  enter("RLENS4", keySequencedArea(record, layout, displayMode), {std::string(record.substr(2, 6))});
}

void LayoutViewTest::enterRelative(std::uint32_t rrn, std::string_view record, std::string_view layout,
                                   char displayMode) {
  world_.addAt(kRelativeFile, rrn, record);
  enter("RLENSF", relativeArea(record, layout, displayMode), {packedRecordNumber(rrn)});
}

std::string LayoutViewTest::description(int row) const {
  return term().line(kFirstRowScreenRow + row).substr(1, 47);
}
// The value takes the last 31 columns of an 80-column line, 49 to 79.
std::string LayoutViewTest::value(int row) const { return term().line(kFirstRowScreenRow + row).substr(49, 31); }
char LayoutViewTest::valueAttribute(int row) const { return term().attributeAt(kFirstRowScreenRow + row, 49); }
std::string LayoutViewTest::message() const { return trimRight(term().line(kMessageRow).substr(1)); }
std::string LayoutViewTest::condition() const { return trimRight(term().line(kConditionRow).substr(1)); }
std::string LayoutViewTest::header(int row, int column, int length) const {
  return term().line(row).substr(static_cast<std::size_t>(column), static_cast<std::size_t>(length));
}
// Pads the text to the end of the field so that nothing of the old value stays behind it: "AB" at
// column 4 is typed as 27 characters. Longer text is cut, and the column may not exceed 31.
void LayoutViewTest::typeValue(int row, std::string_view text, int column) {
  std::string overtyped(text);
  overtyped.resize(static_cast<std::size_t>(31 - column), ' ');
  ASSERT_TRUE(term().typeAt(kFirstRowScreenRow + row, 49 + column, overtyped)) << "row " << row;
}
// The text is not padded, so a test replacing a longer command adds the blanks itself.
void LayoutViewTest::command(std::string_view text) { ASSERT_TRUE(term().typeAt(2, 13, text)); }
void LayoutViewTest::pressOnRow(std::uint8_t key, int row) { term().press(key, kFirstRowScreenRow + row, 49); }

std::string LayoutViewTest::firstName() const { return trimmed(description(0).substr(3, 30)); }
// Searches upwards from the bottom row, so the empty rows of a short page are passed over; a page
// with no names gives an empty string.
std::string LayoutViewTest::lastName() const {
  for (int row = 15; row >= 0; --row) {
    std::string name = trimmed(description(row).substr(3, 30));
    if (!name.empty()) return name;
  }
  return "";
}

// Opens the data set at its host path, so a test sees what was stored and not what the screen
// claims.
std::optional<std::string> LayoutViewTest::storedKeySequenced(std::string_view key) const {
  files::DataSet ds(world_.hostPath(kKeyFile), false);
  return ds.get(key);
}

std::optional<std::string> LayoutViewTest::storedRelative(std::uint32_t rrn) const {
  files::DataSet ds(world_.hostPath(kRelativeFile), false);
  return ds.get(files::rrnKey(rrn));
}

int LayoutViewTest::queueItems(std::string_view prefix) {
  return ts_.server().tempStorage().itemCount(std::string(prefix) + term().id());
}

// Looks only at the latest entry: a program entered earlier and followed by another counts as not
// entered. The failure is not fatal, so the caller goes on with an empty entry.
online::testing::StandInEntry LayoutViewTest::entered(std::string_view program) {
  const auto last = standIns_.last();
  if (!last || last->program != program) {
    ADD_FAILURE() << program << " was not entered";
    return {};
  }
  return *last;
}

// Returns a copy made under the lock, which the test can examine while further print tasks run.
std::vector<std::string> LayoutViewTest::printRequests() const {
  std::lock_guard lock(printRecorder().mutex);
  return printRecorder().requests;
}

}  // namespace layoutview::testing
