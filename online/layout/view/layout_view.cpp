/*
 * Runs the outer part of both layout views: entry, leaving by CLEAR or PF3, the key of a resumed
 * screen, the print start and the finishing of each map before it is sent. On a resumed task the
 * received rows are compared with the copy in the commarea, the key is carried out, and
 * prepareScreen then stores the values being sent as the copy for the next comparison. A page sent
 * without that last step would make unchanged rows look typed over. The two ViewVariant objects
 * hold what differs between the programs, and `relative` also picks the path after a failed
 * transfer.
 */
#include "layout_view.h"

#include <algorithm>

#include "layout_messages.h"
#include "online/print_request.h"
#include "online/zero_suppressed.h"

namespace layoutview {

namespace {

using online::SessionCommarea;
using online::zeroSuppressed;
namespace aid = cics::aid;

}  // namespace

const ViewVariant kKeySequencedView{
    .screen = {.program = "RLENS4", .transid = "RL04", .map = &kKeySequencedMap, .mapset = kMapset,
               .messageField = field::kMessage, .startText = online::start_text::kWith,
               .keyHelpField = field::kPfLine, .keyHelp = messages::kPfLine,
               .terminatedProgram = "RLENS3"},
    .relative = false,
    .recordView = "RLENS3",
    .backLength = SessionCommarea::kLength,
    .conditions = &online::conditions::kRlens4,
    .printKind = 'K'};

// With `relative` set, the record is read by its number from the locator item, and the header
// shows that number instead of a key length and position. PF3 hands back only kHalfLength of the
// area.
const ViewVariant kRelativeRecordView{
    .screen = {.program = "RLENSF", .transid = "RL0F", .map = &kRelativeRecordMap, .mapset = kMapset,
               .messageField = field::kMessage, .startText = online::start_text::kWith,
               .keyHelpField = field::kPfLine, .keyHelp = messages::kPfLine,
               .terminatedProgram = "RLENSE"},
    .relative = true,
    .recordView = "RLENSE",
    .backLength = SessionCommarea::kHalfLength,
    .conditions = &online::conditions::kRlensf,
    .printKind = 'R'};

// Acts on CLEAR alone. The session mode decides where the user lands: a session begun from the
// file list goes to RLENSA, any other to RLENS0. The code after tryTransfer deals with a transfer
// that did not take place.
void LayoutView::entered(online::Conversation& c) {
  if (c.aid() != aid::kClear) return;
  c.deleteTerminalQueue(online::queue_prefix::kRecordLocator);
  const bool fromPickList = c.commarea.flag(SessionCommarea::kSessionMode) == online::session_mode::kFromFileList;
  const std::string_view target = fromPickList ? "RLENSA" : "RLENS0";
  c.tryTransfer(target);
  if (!variant_.relative) c.reportTransferFailure(target, online::transfer_failures::kRlens4Exit);
  // The failure is shown on this view's own screen, so the user's cursor is kept and the map
  // finished before the report.
  c.cursor = c.eib().eibcposn;
  prepareScreen(c);
  c.reportTransferFailure("RLENS0", online::transfer_failures::kRlensfClear);
}

void LayoutView::terminating(online::Conversation& c) {
  c.deleteTerminalQueue(online::queue_prefix::kRecordLocator);
}

bool LayoutView::isFirstDisplay(online::Conversation& c, bool enteredByXctl) {
  // Any key but ENTER drops a staged update.
  if (c.aid() != aid::kEnter && c.commarea.flag(SessionCommarea::kConfirmPending) == 'Y')
    c.commarea.setFlag(SessionCommarea::kConfirmPending, ' ');
  // Tested before PF3: entry from the record view may carry any key, and a PF3 counts as "go back"
  // only on a screen this view has already sent.
  if (enteredByXctl) return true;
  if (c.aid() == aid::kPf3) backToRecordView(c);
  return false;
}

void LayoutView::backToRecordView(online::Conversation& c) {
  // The record view takes an entry with PF3 as the return from here.
  c.eib().eibaid = aid::kPf3;
  // The length passed is the variant's, so the record view receives the amount of area it is
  // declared with above.
  c.tryTransfer(variant_.recordView, variant_.backLength);
  if (!variant_.relative) c.reportTransferFailure(variant_.recordView, online::transfer_failures::kRlens4Exit);
  c.cursor = c.eib().eibcposn;
  prepareScreen(c);
  c.reportTransferFailure(variant_.recordView, online::transfer_failures::kRlensfBack);
}

// The page is built first, then the cursor is put on its default place. Passing true clears the
// modified flags, so nothing from an earlier page counts as typed.
void LayoutView::firstDisplay(online::Conversation& c) {
  firstFieldDisplay(c);
  c.cursor = kDefaultCursor;
  prepareScreen(c, true);
}

// Finds the rows the user typed over by comparing each received value with the one last stored in
// the commarea. Only ENTER takes values in; any other key clears the modified flags and leaves the
// typed text unread.
void LayoutView::takeRowsReceived(online::Conversation& c) {
  for (int row = 0; row < kFieldRows; ++row) {
    if (c.aid() != aid::kEnter) {
      c.commarea.setFlag(SessionCommarea::rowModified(row), ' ');
      continue;
    }
    std::span<char> value = c.map.data(kValueNames[static_cast<std::size_t>(row)]);
    // Stored empty values are blanks (see prepareScreen), so a field that arrives as nuls must
    // become blanks too or it would count as changed.
    std::replace(value.begin(), value.end(), '\0', ' ');
    const std::string_view received(value.data(), value.size());
    // An equal row keeps its flag as it is. A row typed before the confirmation was asked for
    // therefore stays 'Y' when the confirming ENTER brings the same value again.
    if (received == c.commarea.text(SessionCommarea::rowValue(row))) continue;
    c.commarea.setText(SessionCommarea::rowValue(row), received);
    c.commarea.setFlag(SessionCommarea::rowModified(row), 'Y');
    // The value now differs from the one the confirmation was asked for, so that confirmation no
    // longer holds.
    c.commarea.setFlag(SessionCommarea::kConfirmPending, ' ');
  }
}

void LayoutView::resumed(online::Conversation& c) {
  takeRowsReceived(c);
  // LeftJustifyCommandField: only when what comes first is a blank, not a control byte.
  std::span<char> command = c.map.data(field::kCommand);
  const auto first = std::find_if(command.begin(), command.end(), [](char ch) { return ch != ' '; });
  // "  NAME" is moved up to "NAME". A field whose first non-blank is a nul is left alone.
  if (first != command.end() && static_cast<unsigned char>(*first) > ' ')
    c.map.setText(field::kCommand, std::string(first, command.end()));
  c.commarea.setFlag(SessionCommarea::kUpdateState, ' ');
  c.commarea.setNumber(SessionCommarea::kLayoutCursor, c.eib().eibcposn);

  const std::uint8_t key = c.aid();
  // Only an unbroken run of PF5 keeps the find state, which lets a repeated PF5 go on from how the
  // last one ended.
  if (key != aid::kPf5) c.commarea.setFlag(SessionCommarea::kFindState, ' ');
  // Set before the switch so that a key's own method can place the cursor elsewhere.
  c.cursor = kDefaultCursor;
  switch (key) {
    case aid::kPf7: page(c, false); break;
    case aid::kPf8: page(c, true); break;
    case aid::kPf2: toggleValueForm(c); break;
    case aid::kEnter: fieldUpdateEnter(c); break;
    case aid::kPf5: findFieldByName(c); break;
    case aid::kPf6:
      c.cursor = c.eib().eibcposn;
      printRequest(c);
      break;
    default: c.setMessage(online::kKeyNotDefinedText); break;
  }
  prepareScreen(c);
}

void LayoutView::printRequest(online::Conversation& c) {
  // The print kind goes with the request; a print program that is not there leaves the
  // area as it was.
  const char printKindBefore = c.commarea.flag(SessionCommarea::kPrintKind);
  // Must be in the area before startPrint, which is given the area to pass on.
  c.commarea.setFlag(SessionCommarea::kPrintKind, variant_.printKind);
  const online::PrintOutcome outcome = online::startPrint(c.cics, c.commarea);
  if (outcome.step == online::PrintOutcome::Step::Started) {
    c.setMessage(messages::kPrintStarted);
    return;
  }
  if (outcome.step == online::PrintOutcome::Step::ProbeFailed)
    c.commarea.setFlag(SessionCommarea::kPrintKind, printKindBefore);
  showCondition(c, outcome.resp);
  c.setMessage(messages::kPrintNotAvailable);
}

// The commarea's last response changes only when online::showCondition reports a text as shown.
void LayoutView::showCondition(online::Conversation& c, cics::Resp resp) {
  const auto shown = online::showCondition(*variant_.conditions, resp, c.map.data(field::kCondition));
  if (shown) c.commarea.setNumber(SessionCommarea::kLastResp, shown->keptValue);
}

void LayoutView::prepareScreen(online::Conversation& c, bool firstDisplay) {
  const std::string_view keyLength = c.commarea.text(SessionCommarea::kKeyLength);
  if (!variant_.relative) {
    c.map.setText(field::kKeyLength, "  " + zeroSuppressed(keyLength));
    c.map.setText(field::kKeyPosition, zeroSuppressed(c.commarea.text(SessionCommarea::kKeyPosition)));
  } else if (recordNumber_ > 0) {
    // Keeps the last five digits, right-aligned: 7 gives four blanks and "7", 123456 gives
    // "23456". The remainder has at most five digits, so the insert count cannot go below zero.
    std::string digits = std::to_string(recordNumber_ % 100000);
    digits.insert(0, 5 - digits.size(), ' ');
    c.map.setText(field::kKeyPosition, digits);
  }
  // A row no field filled is dark. The filled rows are told by their descriptions, never
  // blank, rather than by the page's sequence numbers, which a layout with a gap in them
  // would make count one row too many.
  for (int row = filledRows(c); row < kFieldRows; ++row) {
    const auto name = kValueNames[static_cast<std::size_t>(row)];
    std::span<char> value = c.map.data(name);
    std::fill(value.begin(), value.end(), '\0');
    c.map.setAttribute(name, value_attribute::kPastLastField);
  }
  // Comes after the dark rows, so the protected attribute wins where both would apply.
  for (int row = 0; row < kFieldRows; ++row)
    if (c.commarea.flag(SessionCommarea::rowProtected(row)) == 'Y')
      c.map.setAttribute(kValueNames[static_cast<std::size_t>(row)], value_attribute::kProtected);
  c.map.setText(field::kFileName, c.commarea.text(SessionCommarea::kFileName));
  c.map.setText(field::kLayoutName, c.commarea.text(SessionCommarea::kLayoutName));
  const auto recordLength = c.commarea.number(SessionCommarea::kRecordLength).value_or(0);
  std::string length = std::to_string(recordLength % 100000);
  length.insert(0, 5 - std::min<std::size_t>(5, length.size()), '0');
  c.map.setText(field::kRecordLength, zeroSuppressed(length));
  for (int row = 0; row < kFieldRows; ++row) {
    std::span<char> value = c.map.data(kValueNames[static_cast<std::size_t>(row)]);
    // Rows darkened above are blanked here as well, so the stored copy of an empty row is always
    // blanks.
    if (std::all_of(value.begin(), value.end(), [](char ch) { return ch == '\0'; }))
      std::fill(value.begin(), value.end(), ' ');
    c.commarea.setText(SessionCommarea::rowValue(row), std::string_view(value.data(), value.size()));
    if (firstDisplay) c.commarea.setFlag(SessionCommarea::rowModified(row), ' ');
  }
}

int LayoutView::filledRows(online::Conversation& c) const {
  int filled = 0;
  while (filled < kFieldRows) {
    const std::string_view text = c.map.text(kDescriptionNames[static_cast<std::size_t>(filled)]);
    // The length 2 is needed: without it the literal would end at its leading nul and the blank
    // would be lost.
    if (text.find_first_not_of(std::string_view("\0 ", 2)) == std::string_view::npos) break;
    ++filled;
  }
  return filled;
}

// For methods that must stop midway: the map is finished just as at the end of resumed, then the
// task ends here.
void LayoutView::sendAndContinue(online::Conversation& c) {
  prepareScreen(c);
  c.sendAndContinue();
}

}  // namespace layoutview
