// RLN001, transaction RLN1: the layout pick list of the character/hex record view. The
// view (RLENS3 or RLENSE) saves its whole area in RLN0 + terminal id and comes here when
// the layout it names is not stored. PF1 on a layout hands the view's own area, with that
// layout in layoutName, to the field-by-field view that matches it (RLENS4 or RLENSF); PF3
// gives the view its area back; CLEAR leaves for the file pick list or the menu. With no
// layout stored at all the view gets its area back at once, layoutName "NOMAP".
#include <string>

#include "cics/api.h"
#include "online/condition_text.h"
#include "online/conversation.h"
#include "picklist/pick_list.h"

namespace rln001 {
namespace {

using online::Conversation;
using online::SessionCommarea;
using picklist::PickList;

namespace message {
constexpr std::string_view kChooseLayout = "POSITION CURSOR PRESS PF1 TO MAP RECORD";
constexpr std::string_view kLocateLayout = "ENTER MAP NAME TO FIND";
constexpr std::string_view kNotOnAName = "CURSOR NOT POSITIONED AGAINST MAP NAME";
constexpr std::string_view kSavedAreaLost = "ABEND 'COMM' IN RLN1";
}  // namespace message

constexpr std::string_view kPfLine =
    "PF:  1-MAP RECORD              3-EXIT          5-LOCATE        7/8-DOWN/UP";
constexpr std::string_view kNoLayout = "NOMAP";
// Only the first 8 positions of the command field name a layout to find.
constexpr std::size_t kLocateLength = 8;

constexpr online::ScreenProgram kLayoutPickList{
    .program = "RLN001",
    .transid = "RLN1",
    .map = &picklist::kMaps[0],
    .mapset = picklist::kMapset,
    .messageField = picklist::field::kMessage,
    .startText = online::start_text::kFromTransaction,
    .textDeletesQueue = online::queue_prefix::kLayoutPickList,
};

constexpr picklist::PickListSetup kSetup{.kind = picklist::ListKind::Layouts,
                                         .queuePrefix = online::queue_prefix::kLayoutPickList,
                                         .conditions = &online::conditions::kRln001,
                                         .pfLine = kPfLine,
                                         .locatePrompt = message::kLocateLayout,
                                         .locateLength = kLocateLength};

namespace target {
constexpr std::string_view kFileList = "RLENSA";
constexpr std::string_view kMenu = "RLENS0";
}  // namespace target

// The field-by-field view for the record view that called.
std::string_view layoutViewFor(std::string_view callerProgram) {
  return callerProgram == "RLENSE" ? "RLENSF" : "RLENS4";
}

class LayoutPickList final : public online::ScreenHandlers {
 public:
  void firstDisplay(Conversation& c) override {
    c.deleteTerminalQueue(online::queue_prefix::kLayoutPickList);
    PickList list(c, kSetup);
    if (!list.build("")) backToCaller(c, /*noLayout=*/true);
    c.setMessage(message::kChooseLayout);
    c.cursor = picklist::kCommandPosition;
  }

  void resumed(Conversation& c) override {
    PickList list(c, kSetup);
    list.takeInput();
    if (list.takeListKey(c.aid())) return;
    switch (c.aid()) {
      case cics::aid::kPf1:
        choose(c, list);
        break;
      case cics::aid::kPf3:
        backToCaller(c, /*noLayout=*/false);
      case cics::aid::kClear:
        leave(c);
      default:
        list.keyNotDefined();
        break;
    }
  }

 private:
  static void choose(Conversation& c, PickList& list) {
    c.cursor = c.eib().eibcposn;
    const int row = c.eib().eibcposn / bms::kColumns + 1;
    const int lastRow = list.lastItemOnPage() - list.firstItemOnPage() + picklist::kFirstLineRow;
    if (row <= picklist::kFirstLineRow || row > lastRow) return c.setMessage(message::kNotOnAName);
    const int item = std::max(list.firstItemOnPage() + row - (picklist::kFirstLineRow + 1), 1);
    c.commarea.setNumber(SessionCommarea::kRecordItem, item);
    picklist::ListEntry entry;
    if (const cics::Resp resp = list.readItem(item, entry); resp != cics::Resp::Normal)
      return list.showCondition(resp);
    const std::string layout(bytes::Area(entry).text(picklist::ListEntryItem::kName));

    c.deleteTerminalQueue(online::queue_prefix::kLayoutPickList);
    restoreCallerArea(c);
    c.commarea.setText(SessionCommarea::kLayoutName, layout);
    c.transferControl(layoutViewFor(c.commarea.trimmed(SessionCommarea::kCallerProgram)),
                      online::transfer_failures::kOnwardResumes);
  }

  [[noreturn]] static void backToCaller(Conversation& c, bool noLayout) {
    c.deleteTerminalQueue(online::queue_prefix::kLayoutPickList);
    restoreCallerArea(c);
    if (noLayout) c.commarea.setText(SessionCommarea::kLayoutName, kNoLayout);
    c.transferControl(c.commarea.trimmed(SessionCommarea::kCallerProgram), online::transfer_failures::kRln001Exit);
  }

  [[noreturn]] static void leave(Conversation& c) {
    c.deleteTerminalQueue(online::queue_prefix::kLayoutPickList);
    // The area received decides: the session came through the file pick list or not.
    const bool fromFileList = c.commarea.flag(SessionCommarea::kSessionMode) == online::session_mode::kFromFileList;
    restoreCallerArea(c);
    c.transferControl(fromFileList ? target::kFileList : target::kMenu, online::transfer_failures::kRln001Exit);
  }

  // The record view's area, exactly as it saved it; the saved item is used up.
  static void restoreCallerArea(Conversation& c) {
    int length = SessionCommarea::kLength;
    if (c.cics.readq({.queue = c.terminalQueue(online::queue_prefix::kRecordViewSaved),
                      .into = c.commarea.bytes(), .length = &length, .item = 1}) != cics::Resp::Normal)
      c.endWithText(message::kSavedAreaLost);
    c.deleteTerminalQueue(online::queue_prefix::kRecordViewSaved);
  }
};

}  // namespace
}  // namespace rln001

RECLENS_PROGRAM(RLN001) {
  rln001::LayoutPickList pickList;
  online::conversationMain(cics, rln001::kLayoutPickList, pickList);
}
