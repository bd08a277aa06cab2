/*
 * Handles entry, the first display and each later key of the layout display. Each handler stores
 * the conversation in c_ first, because the helpers for printing, finding and paging all work
 * through it. A first display reads field 1 and builds the page from there; a later key is sent to
 * its helper, and the layout name is put on the map afterwards.
 */
#include "layout_display.h"

#include "display_messages.h"
#include "online/condition_text.h"
#include "online/print_request.h"
#include "online/transfer.h"
#include "rlmapmb.h"

namespace layoutdisplay {

using cics::Resp;
namespace aid = cics::aid;

const online::ScreenProgram kProgram{.program = "RLENSB",
                                     .transid = "RL0B",
                                     .map = &kMap,
                                     .mapset = kMapset,
                                     .messageField = field::kMessage,
                                     .startText = online::start_text::kWith,
                                     .keyHelpField = field::kPfLine,
                                     .keyHelp = messages::kPfLine};

void LayoutDisplay::entered(online::Conversation& c) {
  c_ = &c;
  if (c.aid() == aid::kClear) {
    // PF3 takes the same way back, but without this delete.
    c.deleteTerminalQueue(online::queue_prefix::kRecordLocator);
    goBack();
  }
}

void LayoutDisplay::firstDisplay(online::Conversation& c) {
  c_ = &c;
  c.commarea.setText(SC::kFindFieldName, "");
  c.commarea.setFlag(SC::kFindState, ' ');
  c.cursor = kDefaultCursor;
  const Resp resp = readField(1);
  // Without field 1 there is no page to build, so only the condition and the layout name are
  // shown.
  if (resp != Resp::Normal) {
    showCondition(resp);
    showLayoutName();
    return;
  }
  c.commarea.setNumber(SC::kFirstFieldNumber, 1);
  fillFromCurrent();
  // Has to follow fillFromCurrent, which clears the map and would wipe the name.
  showLayoutName();
}

void LayoutDisplay::resumed(online::Conversation& c) {
  c_ = &c;
  const std::uint8_t key = c.aid();
  // goBack does not return, so PF3 leaves the state below untouched.
  if (key == aid::kPf3) goBack();
  c.commarea.setFlag(SC::kUpdateState, ' ');
  c.commarea.setNumber(SC::kLayoutCursor, c.eib().eibcposn);
  // The cursor stays where the operator left it unless a find or a page move places it elsewhere.
  c.cursor = c.eib().eibcposn;
  // A find that ran past the last field leaves a state that makes the next PF5 start at field 1.
  // Any other key cancels that, and the cursor decides again.
  if (key != aid::kPf5) c.commarea.setFlag(SC::kFindState, ' ');
  switch (key) {
    case aid::kPf5: findByName(); break;
    case aid::kPf6: print(); break;
    case aid::kPf7: page(false); break;
    case aid::kPf8: page(true); break;
    default: c.setMessage(online::kKeyNotDefinedText); break;
  }
  showLayoutName();
}

void LayoutDisplay::showLayoutName() { c_->map.setText(field::kLayoutName, layoutName()); }

void LayoutDisplay::goBack() {
  // The layout pick list and the menu both lead here, and the session mode tells which one to
  // return to.
  const bool fromPickList = c_->commarea.flag(SC::kSessionMode) == online::session_mode::kFromLayoutList;
  const std::string_view target = fromPickList ? "RLENSA" : "RLENS0";
  // The lines after this call matter only when the transfer failed: they prepare this screen to
  // carry the failure text.
  c_->tryTransfer(target);
  c_->cursor = c_->eib().eibcposn;
  showLayoutName();
  // This call must not return, since goBack is declared [[noreturn]] and ends with it.
  c_->reportTransferFailure(target, online::transfer_failures::kRlensbBack);
}

// The print program gets the area as received: printKind is blank on every way in, so it
// prints the layout alone.
void LayoutDisplay::print() {
  const online::PrintOutcome outcome = online::startPrint(c_->cics, c_->commarea);
  if (outcome.step == online::PrintOutcome::Step::Started) {
    c_->setMessage(online::kPrintStartedText);
    return;
  }
  showCondition(outcome.resp);
  c_->setMessage(messages::kPrintNotAvailable);
}

void LayoutDisplay::showCondition(Resp resp) {
  const auto shown = online::showCondition(online::conditions::kRlensb, resp, c_->map.data(field::kCondition));
  // When nothing was shown, the response kept from earlier stays in place.
  if (shown) c_->commarea.setNumber(SC::kLastResp, shown->keptValue);
}

}  // namespace layoutdisplay
