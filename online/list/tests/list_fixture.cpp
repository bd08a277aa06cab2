#include "list_fixture.h"

#include <mutex>

#include "cics/api.h"
#include "locator_queue.h"
#include "online/testing/starter.h"

namespace recordlist::testing {
namespace {

// The constructor defines the starter under this name and enterList types it, so both must use the
// same one.
constexpr std::string_view kStarterTransaction = "LTST";

// The record views: each shows the item it was given and goes back to the list with PF3
// on the next key, as the real ones do.
struct ViewState {
  std::mutex mutex;
  ViewEntry last;
};
// One state for the whole process: an entry from an earlier test stays until a view is entered
// again.
ViewState& view() {
  static ViewState v;
  return v;
}

// Runs twice for each view. Entered by XCTL it reads the queue item, records it and shows a text,
// then returns with its own transaction id. The next key starts it again through that id, and it
// transfers back to the list.
template <bool Relative>
void recordViewStandIn(cics::Api& cics) {
  std::string area(cics.commarea().begin(), cics.commarea().end());
  const std::string list = Relative ? "RLENSD" : "RLENS2";
  if (cics.eib().eibfn == cics::fn::kXctl) {
    online::SessionCommareaCopy copy;
    copy.receive(area);
    const int n = static_cast<int>(copy.number(SessionCommarea::kRecordItem).value_or(0));
    // A relative-record item has a fixed length; a key-sequenced one is as long as the key, so
    // "006" in the area gives 6 bytes.
    const int length = Relative ? RecordLocatorItem::kRelativeLength : static_cast<int>(copy.number(SessionCommarea::kKeyLength).value_or(0));
    std::string item(static_cast<std::size_t>(length), '\0');
    int got = length;
    const std::string queue = "RLQ1" + std::string(cics.eib().terminalId());
    (void)cics.readq({.queue = queue, .into = item, .length = &got, .item = n});
    {
      // Held only for this block, so the lock is free again before the task gives up control.
      std::lock_guard lock(view().mutex);
      view().last = {Relative ? "RLENSE" : "RLENS3", item, area};
    }
    const std::string text = "RECORD VIEW ITEM " + std::to_string(n);
    cics::raise(cics.sendText({.from = text, .length = static_cast<int>(text.size()), .erase = true}));
    cics.returnTo({.transid = Relative ? "TVWE" : "TVW3", .commarea = area, .length = 2000});
  }
  // Ends the conversation without a next transaction, which lets enterList clear a view off the
  // screen.
  if (cics.eib().eibaid == aid::kClear) cics.returnTo({});
  // Whatever key was pressed, the list sees PF3, its signal for a return from the view.
  cics.eib().eibaid = aid::kPf3;
  (void)cics.xctl({.program = list, .commarea = area, .length = 2000});
  // Reached only if the transfer to the list failed.
  cics.abend("TVWX");
}

}  // namespace

// Each view needs both entries: the program for the list's XCTL, the transaction for the key
// pressed afterwards.
void ListTest::withRecordViews() {
  ts_.server().defineProgram("RLENS3", &recordViewStandIn<false>);
  ts_.server().defineProgram("RLENSE", &recordViewStandIn<true>);
  ts_.server().defineTransaction("TVW3", "RLENS3");
  ts_.server().defineTransaction("TVWE", "RLENSE");
}

ViewEntry ListTest::lastView() {
  std::lock_guard lock(view().mutex);
  return view().last;
}

// Keys rise in steps of ten, so 40 records run from 000010 to 000400 and leave gaps between them.
std::vector<std::string> sampleRecords(int count, int keyLength) {
  std::vector<std::string> records;
  for (int n = 1; n <= count; ++n) {
    std::string key = std::to_string(n * 10);
    // A key already longer than keyLength is left as it is; without the lower bound of 0 the
    // negative count would turn into a huge unsigned one.
    key.insert(0, static_cast<std::size_t>(std::max(0, keyLength - static_cast<int>(key.size()))), '0');
    std::string record = key + "NAME-" + std::to_string(n);
    // Every seventh record has 100 bytes, the others 30. The filler letter follows from the
    // position: record 1 is 12 characters long before filling, so it goes on with "m".
    const std::size_t length = n % 7 == 0 ? 100 : 30;
    while (record.size() < length) record += static_cast<char>('a' + record.size() % 26);
    records.push_back(record);
  }
  return records;
}

// The lambda reads manager_ only when it is called, so ts_ can be built before the manager exists.
// No task may use files until the constructor body has set it.
ListTest::ListTest()
    : ts_([this] { return std::make_unique<files::TaskFiles>(*manager_); }),
      world_(ts_.workDirectory()),
      standIns_(ts_.server(), {"RLENS1", "RLENSC", "RLENS0", "RLENSA"}),
      t_(ts_.server(), "T001") {
  // The definitions come first because the manager is built from the world's options.
  defineFiles();
  manager_ = std::make_unique<files::FileManager>(world_.options());
  // Enters the list by XCTL with the selection screen's PF1.
  online::testing::defineStarter(ts_.server(), {.program = "LSTARTER", .transid = kStarterTransaction, .abendCode = "LSTX"});
}

ListTest::~ListTest() = default;

// Lengths and key data match what keySequencedArea and relativeArea put in the commarea. KEY2
// differs, so a test using it overrides the key length and record length.
void ListTest::defineFiles() {
  world_.define({.name = "CUSTK", .keyPosition = 1, .keyLength = 6, .maxRecordLength = 100});
  world_.define({.name = "CUSTR", .type = files::FileType::RelativeRecord, .maxRecordLength = 40});
  world_.define({.name = "EMPTYK", .keyPosition = 1, .keyLength = 6, .maxRecordLength = 100});
  world_.define({.name = "EMPTYR", .type = files::FileType::RelativeRecord, .maxRecordLength = 40});
  world_.define({.name = "KEY2", .keyPosition = 1, .keyLength = 2, .maxRecordLength = 20});
}

// What every selection screen sets before it enters the list.
static online::SessionCommareaCopy selectionArea(std::string_view file, std::string_view maxRecordLength) {
  online::SessionCommareaCopy a;
  a.setText(SessionCommarea::kScreenTag, "RLMAPM2 ");
  a.setText(SessionCommarea::kFileName, file);
  a.setFlag(SessionCommarea::kSessionMode, 'F');
  // Zero means no limit set by the user.
  a.setText(SessionCommarea::kReadLimit, "00000");
  a.setText(SessionCommarea::kMaxRecordLength, maxRecordLength);
  a.setNumber(SessionCommarea::kReturnReason, 0);
  return a;
}

online::SessionCommareaCopy ListTest::keySequencedArea(std::string_view file) {
  online::SessionCommareaCopy a = selectionArea(file, "00100");
  a.setText(SessionCommarea::kKeyLength, "006");
  a.setText(SessionCommarea::kKeyPosition, "00001");
  return a;
}

online::SessionCommareaCopy ListTest::relativeArea(std::string_view file) {
  online::SessionCommareaCopy a = selectionArea(file, "00040");
  // The list goes back to RLENSC with this flag and to RLENS1 when it is blank.
  a.setFlag(SessionCommarea::kRelativePathFlag, 'R');
  a.setText(SessionCommarea::kKeyLength, "001");
  a.setText(SessionCommarea::kStartRecordNumber, "00001");
  return a;
}

// n runs from 1 to 3 and is not checked. The length comes from value, so trailing blanks count:
// "AB9 " is a condition of 4 characters.
void ListTest::setCondition(online::SessionCommareaCopy& a, int n, char type, std::string_view value,
                            int start, std::string_view op, std::string_view connector) {
  const int i = n - 1;
  a.setFlag(SessionCommarea::kConditionType[i], type);
  a.setNumber(SessionCommarea::kConditionLength[i], static_cast<std::int64_t>(value.size()));
  a.setText(SessionCommarea::kConditionValue[i], value);
  a.setNumber(SessionCommarea::kConditionStart[i], start);
  a.setText(SessionCommarea::kConditionOperator[i], op);
  // Three conditions have only two connectors between them.
  if (n < 3) a.setText(SessionCommarea::kConditionConnector[i], connector);
}

void ListTest::enterList(const online::SessionCommareaCopy& area, bool relative) {
  // Has to come before the transaction is typed, since the starter takes program, area and key
  // from here.
  online::testing::prepareStart(relative ? "RLENSD" : "RLENS2", area.bytes(), aid::kPf1);
  // A CLEAR leaves a list or view still in conversation (and may show the text of the
  // program it went to); the screen is clean once no conversation is pending.
  for (int i = 0; i < 3 && (i == 0 || !server::testing::trimRight(t_.screenText()).empty()); ++i) t_.clear();
  t_.type(kStarterTransaction);
  t_.press(aid::kEnter);
}

// k counts from 0. Columns 3 to 66 hold the 64 record characters, columns 75 to 79 the figure
// beside them.
std::string ListTest::listLine(int k) const { return t_.line(kFirstListRow + k).substr(3, 64); }
std::string ListTest::figure(int k) const { return t_.line(kFirstListRow + k).substr(75, 5); }
std::string ListTest::message() const { return server::testing::trimRight(t_.line(kMessageRow).substr(1)); }
std::string ListTest::status() const { return server::testing::trimRight(t_.line(kStatusRow).substr(1)); }
std::string ListTest::header(int row, int column, int length) const {
  return t_.line(row).substr(static_cast<std::size_t>(column), static_cast<std::size_t>(length));
}

int ListTest::queueItems() { return ts_.server().tempStorage().itemCount("RLQ1" + t_.id()); }

std::string ListTest::queueItem(int n) {
  std::string item(256, '\0');
  // Goes in as the room in the buffer and comes back as the item's length, to which the string is
  // then cut.
  int length = static_cast<int>(item.size());
  if (ts_.server().tempStorage().readq({.queue = "RLQ1" + t_.id(), .into = item, .length = &length, .item = n}) !=
      cics::Resp::Normal)
    return {};
  item.resize(static_cast<std::size_t>(length));
  return item;
}

std::string ListTest::enteredArea(std::string_view program) {
  const auto last = standIns_.last();
  if (!last || last->program != program) {
    ADD_FAILURE() << program << " was not entered";
    // Blanks of full commarea size let the caller go on reading fields after the failure has been
    // recorded.
    return std::string(2000, ' ');
  }
  return last->commarea;
}

}  // namespace recordlist::testing
