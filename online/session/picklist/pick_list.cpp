/*
 * Shows a pick list kept in a terminal's queue and moves about in it. build fills the queue and
 * the first page; later keys find the list again through the counters in the commarea, which
 * fillPage updates whenever it draws a page. takeInput has to come first for a key, because it
 * tests the response of the screen input, which readItem overwrites, and because PF5 relies on the
 * command being left-justified. Paging and locating both work out an item number and draw the page
 * from there. Failures while locating send the screen and do not return.
 */
#include "picklist/pick_list.h"

#include <algorithm>
#include <cstdio>

#include "formats/control_file.h"
#include "online/file_table.h"
#include "online/record_display.h"

namespace picklist {
namespace {

using online::SessionCommarea;

constexpr std::string_view kLayoutTitle = "MAPS: ";
constexpr std::string_view kFileHeading = "GROUP     TYPE  DESCRIPTION";
constexpr std::string_view kLayoutHeading = "DESCRIPTION";
constexpr std::string_view kMaximum[] = {"M", "MAX", "MAXIMUM"};
constexpr std::size_t kScrollDigits = 5;

// Blanks and X'00' (a field the user did not touch) count as nothing typed.
bool nothingAbove(std::string_view text) {
  // Compared as unsigned: where char is signed, a byte of X'80' or above would otherwise count as
  // below the blank.
  return std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) <= ' '; });
}

std::string_view trimmedRight(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// The name with its trailing blanks, as a view into the entry: the next read into that entry
// changes it.
std::string_view entryName(const ListEntry& entry) {
  return std::string_view(entry.data(), static_cast<std::size_t>(ListEntryItem::kName.width));
}

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

}  // namespace

// 7 gives "   7" and 12345 gives "2345".
std::string counterText(long long value) {
  char text[8];
  std::snprintf(text, sizeof text, "%4lld", value % 10000);
  return text;
}

// The setup is copied, but its texts and the conditions it points to are not, so they must outlive
// the pick list.
PickList::PickList(online::Conversation& c, const PickListSetup& setup)
    : c_(c), setup_(setup), queue_(c.terminalQueue(setup.queuePrefix)) {}

int PickList::firstItemOnPage() const {
  return static_cast<int>(c_.commarea.number(SessionCommarea::kFirstItemOnPage).value_or(1));
}
// With the fallback of 1 here and for the first item, unreadable counters describe an empty page.
int PickList::lastItemOnPage() const {
  return static_cast<int>(c_.commarea.number(SessionCommarea::kLastItemOnPage).value_or(1));
}
int PickList::itemsWritten() const {
  return static_cast<int>(c_.commarea.number(SessionCommarea::kItemsWritten).value_or(0));
}

void PickList::showFrame() {
  // The file list keeps the map's own title.
  if (setup_.kind == ListKind::Layouts) c_.map.setText(field::kTitle, kLayoutTitle);
  c_.map.setText(field::kHeading, setup_.kind == ListKind::Files ? kFileHeading : kLayoutHeading);
  c_.map.setText(field::kPfLine, setup_.pfLine);
}

bool PickList::build(std::string_view genericName) {
  // The map is cleared before the walk, so it is blank also when false is returned; the counters
  // in the commarea are then still the old ones.
  c_.map.clear();
  const BuiltList list = buildList(c_.cics, setup_.kind, genericName, queue_);
  if (list.entriesConsidered == 0) return false;
  showFrame();
  for (std::size_t n = 0; n < kLineNames.size(); ++n) c_.map.setText(kLineNames[n], list.firstPage[n]);
  c_.commarea.setNumber(SessionCommarea::kFirstItemOnPage, 1);
  // One past the last line, while the screen shows the line itself: a full first page stores 17
  // and shows 16.
  c_.commarea.setNumber(SessionCommarea::kLastItemOnPage, list.linesPlaced + 1);
  c_.commarea.setNumber(SessionCommarea::kItemsWritten, list.itemsWritten);
  setCounter(field::kFirst, 1);
  setCounter(field::kLast, list.linesPlaced);
  const std::string total = counterText(list.itemsWritten);
  c_.map.setText(field::kTotal, total);
  // Saved because redisplay has no other source for the total; it takes the first four characters
  // back.
  c_.commarea.setText(SessionCommarea::kListCountText, total + " ");
  if (list.refused != cics::Resp::Normal) showCondition(list.refused);
  return true;
}

// Also replaces the conversation's response, so that of the screen input must be tested before the
// first call.
cics::Resp PickList::readItem(int item, ListEntry& entry) {
  int length = ListEntryItem::kLength;
  c_.resp = c_.cics.readq({.queue = queue_, .into = entry, .length = &length, .item = item});
  return c_.resp;
}

bool PickList::fillPageFrom(int item) {
  ListEntry entry;
  if (item < 1 || readItem(item, entry) != cics::Resp::Normal) return false;
  fillPage(item, entry);
  return true;
}

// The page from `first`, whose item the caller has read into `entry`: at most 16 lines,
// ending early at the first item that cannot be read.
void PickList::fillPage(int first, ListEntry entry) {
  // Cleared first, so that a short page keeps no lines of the page before it.
  for (std::string_view line : kLineNames) c_.map.setText(line, "");
  c_.commarea.setNumber(SessionCommarea::kFirstItemOnPage, first);
  setCounter(field::kFirst, first);
  int next = first;
  for (std::string_view line : kLineNames) {
    c_.map.setText(line, std::string_view(entry.data(), static_cast<std::size_t>(ListEntryItem::kLine.width)));
    ++next;
    // Leaves before reading a 17th item. From item 33 of 40, the read of item 41 fails and ends
    // the page: 41 is stored as the last item and 40 is shown.
    if (line == kLineNames.back() || readItem(next, entry) != cics::Resp::Normal) break;
  }
  c_.commarea.setNumber(SessionCommarea::kLastItemOnPage, next);
  setCounter(field::kLast, next - 1);
}

void PickList::redisplay() {
  showFrame();
  (void)fillPageFrom(firstItemOnPage());
  c_.map.setText(field::kTotal, c_.commarea.text(SessionCommarea::kListCountText).substr(0, 4));
}

void PickList::setCounter(std::string_view name, long long value) { c_.map.setText(name, counterText(value)); }

void PickList::takeInput() {
  // The PF line is not sent back by the terminal: every screen sets it again.
  if (c_.resp == cics::Resp::MapFail)
    redisplay();
  else
    showFrame();
  const std::string typed = command();
  if (nothingAbove(typed)) return;
  // Something above the blank is known to be there, so the search finds a position within the
  // text: "  20" becomes "20".
  const std::size_t first = static_cast<std::size_t>(
      std::find_if(typed.begin(), typed.end(), [](char ch) { return static_cast<unsigned char>(ch) > ' '; }) -
      typed.begin());
  c_.map.setText(field::kCommand, std::string_view(typed).substr(first));
}

// Returns a copy, so that callers can write to the command field and still use what was typed.
std::string PickList::command() const { return std::string(c_.map.text(field::kCommand)); }

bool PickList::commandIsBlank() const { return nothingAbove(c_.map.text(field::kCommand)); }

void PickList::clearCommand() { c_.map.setText(field::kCommand, ""); }

void PickList::refuseCommand(std::string_view text) {
  c_.setMessage(text);
  c_.map.setAttribute(field::kCommand, kErrorAttribute);
  c_.cursor = kCommandPosition;
}

// The item the page asked for is to start with: by the command field (MAX or an amount)
// or, with nothing typed, by the line under the cursor. nullopt after refusing the command.
std::optional<int> PickList::requestedFirstItem(bool down) {
  const std::string typed = command();
  const int first = firstItemOnPage();
  const int last = lastItemOnPage();
  const int items = itemsWritten();
  // The first item of the last full page: 25 for 40 items, which shows 25 to 40; a list of 16
  // items or fewer starts at 1.
  const int lastPage = std::max(items - 15, 1);
  if (!nothingAbove(typed)) {
    if (std::ranges::find(kMaximum, trimmedRight(typed)) != std::end(kMaximum)) return down ? lastPage : 1;
    const std::array<char, 5> amount = online::commandFieldNumber(typed);
    if (!std::all_of(amount.begin(), amount.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      refuseCommand(message::kCommandUnrecognized);
      return std::nullopt;
    }
    // The amount may fill only the first five positions; anything typed after them is refused even
    // though digits were found.
    if (!nothingAbove(std::string_view(typed).substr(kScrollDigits))) {
      refuseCommand(message::kValueTooBig);
      return std::nullopt;
    }
    // Five characters already tested as digits, so the conversion can neither fail nor overflow.
    const int n = std::stoi(std::string(amount.begin(), amount.end()));
    if (!down) return std::max(first - n, 1);
    // With 40 items and the page at 17, an amount of 10 gives 27, while 30 would give 47 and so
    // gives the last page, 25.
    return first + n > items ? lastPage : first + n;
  }
  // The cursor position counts from 0 across the whole screen; the row counts from 1.
  const int row = c_.eib().eibcposn / bms::kColumns + 1;
  const int limit = last + 1 - first + kFirstLineRow;
  int requested;
  // A cursor off the list lines asks for a whole page: down starts at the item after the last one
  // shown, up goes back 16.
  if (row <= kFirstLineRow || row > limit) {
    requested = down ? last : first - kPageLines;
  } else {
    // The row after kFirstLineRow stands for the page's first item. On a page from 17, the third
    // line is item 19: down makes it the first line, and up starts at 4, which makes it the last
    // line.
    const int underCursor = first + row - (kFirstLineRow + 1);
    requested = down ? underCursor : underCursor - (kPageLines - 1);
  }
  // Going up from the first page therefore shows page 1 again, without the message that there is
  // no more.
  return std::max(requested, 1);
}

void PickList::page(bool down) {
  const std::optional<int> requested = requestedFirstItem(down);
  // The refused command stays in its field for the user to correct.
  if (!requested) return;
  clearCommand();
  c_.cursor = kCommandPosition;
  // The item is read before any line is cleared, so the page in the map stays when there is
  // nothing at that number.
  if (!fillPageFrom(*requested)) c_.setMessage(message::kNoMore);
}

void PickList::keyNotDefined() {
  c_.setMessage(online::kKeyNotDefinedText);
  c_.cursor = kCommandPosition;
}

void PickList::locate() {
  if (commandIsBlank()) {
    c_.setMessage(setup_.locatePrompt);
    c_.cursor = kCommandPosition;
  } else {
    if (setup_.locateLength > 0) {
      // Left-justified already: the first positions, without the blanks after them.
      const std::string typed = command().substr(0, setup_.locateLength);
      // Written back because locateTyped reads the field again, and so that a name not found is
      // shown as it was searched for.
      c_.map.setText(field::kCommand, trimmedRight(typed));
    }
    locateTyped();
  }
  // Not reached when the name is not found or the queue cannot be read: those paths end the task,
  // with the command still in its field.
  clearCommand();
}

void PickList::locateTyped() {
  const std::string typed = command();
  bool keyRestBlank = true;
  const std::optional<std::string> candidate =
      setup_.kind == ListKind::Files ? fileCandidate(typed) : layoutCandidate(typed, keyRestBlank);
  // notFound does not return, so the candidate has a value from here on.
  if (!candidate) notFound();
  const std::string wanted = padded(*candidate, static_cast<std::size_t>(ListEntryItem::kName.width));

  ListEntry entry;
  if (const cics::Resp resp = readItem(1, entry); resp != cics::Resp::Normal) queueUnreadable(resp);
  int found = 1;
  // The candidate comes from the files, not from the queue, so one that the generic name kept off
  // the list runs to the end of the queue and is not found. A layout key whose rest is not blank
  // matches no item and ends the same way.
  while (!keyRestBlank || entryName(entry) != wanted)
    if (readItem(++found, entry) != cics::Resp::Normal) notFound();

  // For a name typed in full that is item 5, the page starts at 5. If the name typed only led to
  // item 5, the page starts at 4 and item 5 is its second line.
  if (trimmedRight(typed) == trimmedRight(wanted)) {
    fillPage(found, entry);
    highlight(found);
    c_.cursor = kFirstLinePosition;
  } else {
    // The entry found comes second, below the one before it, unless it is the first.
    const int first = std::max(found - 1, 1);
    // The search left the found item in `entry`, but fillPage needs the item the page starts with.
    if (first != found)
      if (const cics::Resp resp = readItem(first, entry); resp != cics::Resp::Normal) queueUnreadable(resp);
    fillPage(first, entry);
    // Must follow fillPage, which stores the first item that highlight counts from.
    highlight(found);
    c_.cursor = found == 1 ? kFirstLinePosition : kSecondLinePosition;
  }
  c_.setMessage("");
}

// The first file at or after the name typed that is defined to the server.
std::optional<std::string> PickList::fileCandidate(const std::string& typed) {
  online::FileTableRecord record;
  if (online::readFileEntryFrom(c_.cics, std::string_view(typed).substr(0, 8), record) != cics::Resp::Normal)
    return std::nullopt;
  // A copy, because the next read overwrites the record the name comes from.
  std::string name(record.text(online::FileTableEntry::kFileName));
  while (!online::isFileDefined(c_.cics, name)) {
    // At the end of the table the last name read is returned although it is not defined; the
    // search of the queue then decides.
    if (online::readNextFileEntry(c_.cics, record) != cics::Resp::Normal) break;
    name = record.text(online::FileTableEntry::kFileName);
  }
  return name;
}

// The first stored layout at or after the name typed.
std::optional<std::string> PickList::layoutCandidate(const std::string& typed, bool& keyRestBlank) {
  using formats::LayoutServiceRecord;
  std::array<char, formats::kControlRecordLength> record;
  record.fill(' ');
  const std::string key = std::string(formats::kServiceKeyPrefix) + padded(typed, 10);
  std::ranges::copy(key, record.begin());
  if (online::readControlRecord(c_.cics, record, cics::KeyMatch::Gteq) != cics::Resp::Normal) return std::nullopt;
  // A record of another kind means that no layout follows the name typed.
  if (!formats::serviceRecordLayout(record)) return std::nullopt;
  const bytes::Area area(record);
  keyRestBlank = area.text(LayoutServiceRecord::kKeyRest) == "  ";
  return std::string(area.text(LayoutServiceRecord::kLayoutName));
}

// Declared not to return, which holds because sendAndContinue ends the task.
void PickList::notFound() {
  refuseCommand(message::kNotFound);
  c_.sendAndContinue();
}

void PickList::queueUnreadable(cics::Resp resp) {
  showCondition(resp);
  c_.setMessage(message::kReadQueueError);
  // The cursor stays where the user had it, since the command typed is not at fault.
  c_.cursor = c_.eib().eibcposn;
  c_.sendAndContinue();
}

void PickList::highlight(int item) {
  const int line = item + 1 - firstItemOnPage();
  if (line >= 1 && line <= kPageLines)
    c_.map.setAttribute(kLineNames[static_cast<std::size_t>(line - 1)], kChosenLineAttribute);
}

void PickList::showCondition(cics::Resp resp) {
  (void)online::showCondition(*setup_.conditions, resp, c_.map.data(field::kMessage2));
}

// True says that the key was taken, not that it succeeded: a refused amount or an empty page
// request also returns true.
bool PickList::takeListKey(std::uint8_t aid) {
  switch (aid) {
    case cics::aid::kPf7:
    case cics::aid::kPf8: page(aid == cics::aid::kPf8); return true;
    case cics::aid::kPf5: locate(); return true;
    default: return false;
  }
}

}  // namespace picklist
