// RLENSA, transaction RL0A: the file and layout pick list. Reached from the menu with a
// blank or generic name; from the file list the user goes to a file's selection screen
// (PF1), from the layout list to the layout display (PF1) or prints a layout (PF6). Before
// leaving for one of those programs it saves its whole area in RLBA + terminal id, and
// shows the same page again when the user comes back with PF3 or CLEAR. PF3 or CLEAR on
// the list goes back to the menu.
#include <string>

#include "cics/api.h"
#include "online/condition_text.h"
#include "online/conversation.h"
#include "online/file_table.h"
#include "online/print_request.h"
#include "picklist/pick_list.h"

namespace rlensa {
namespace {

using online::Conversation;
using online::SessionCommarea;
using picklist::ListKind;
using picklist::PickList;
namespace session_mode = online::session_mode;

namespace message {
constexpr std::string_view kChooseFile = "POSITION CURSOR PRESS PF1 TO PROCESS FILE";
constexpr std::string_view kChooseLayout = "POSITION CURSOR PRESS KEY TO DISPLAY OR TO PRINT MAP";
constexpr std::string_view kLocateFile = "ENTER FILE NAME TO LOCATE";
constexpr std::string_view kLocateLayout = "ENTER MAP NAME TO LOCATE";
// Answers PF6 on the file list. Other keys without a function go through the list's keyNotDefined,
// which has its own text.
constexpr std::string_view kKeyNotDefined = "KEY NOT DEFINED";
// The blank at the end is needed: chooseFile appends the base file's name directly to this text.
constexpr std::string_view kAccessBaseFile = "PLEASE ACCESS BASE FILE ";
constexpr std::string_view kUnsupportedFileType = "UNSUPPORTED FILE TYPE";
constexpr std::string_view kSavedAreaLost = "RL0A Q LOST. PRESS PF3";
constexpr std::string_view kPageUnreadable = "READ 'RLBA' Q ERROR";
// Print outcome, on the second message line.
constexpr std::string_view kPrintProgramMissing = "PROGRAM RLENS5 NOT AVAILABLE";
// The probe of the print program succeeded but the START of it failed; a failed probe has the text
// above.
constexpr std::string_view kPrintNotStarted = "PRINT PROGRAM NOT AVAILABLE";
}  // namespace message

constexpr std::string_view kFilePfLine =
    "PF:  1 - PROCESS FILE          3-EXIT            5-LOCATE       7/8-DOWN/UP";
constexpr std::string_view kLayoutPfLine =
    "PF:  1-DISPLAY MAP     3-EXIT     5-LOCATE     6-PRINT MAP     7/8-DOWN/UP";

// textDeletesQueue names the list queue, so that a conversation ended with a plain text, as
// restore does when the saved area is lost, leaves no list behind.
constexpr online::ScreenProgram kPickListProgram{
    .program = "RLENSA",
    .transid = "RL0A",
    .map = &picklist::kMaps[0],
    .mapset = picklist::kMapset,
    .messageField = picklist::field::kMessage,
    .startText = online::start_text::kFromTransaction,
    .textDeletesQueue = online::queue_prefix::kPickList,
};

namespace target {
constexpr std::string_view kMenu = "RLENS0";
constexpr std::string_view kKeySelection = "RLENS1";
constexpr std::string_view kRelativeSelection = "RLENSC";
constexpr std::string_view kLayoutDisplay = "RLENSB";
}  // namespace target

// The layout list has two modes, one while it is on the screen and one while a program called from
// it runs. Both must be named here; every other mode counts as the file list.
ListKind kindOf(const Conversation& c) {
  const char mode = c.commarea.flag(SessionCommarea::kSessionMode);
  return mode == session_mode::kLayouts || mode == session_mode::kFromLayoutList ? ListKind::Layouts : ListKind::Files;
}

picklist::PickListSetup setupFor(ListKind kind) {
  return {.kind = kind,
          .queuePrefix = online::queue_prefix::kPickList,
          .conditions = &online::conditions::kRlensa,
          .pfLine = kind == ListKind::Files ? kFilePfLine : kLayoutPfLine,
          .locatePrompt = kind == ListKind::Files ? message::kLocateFile : message::kLocateLayout};
}

// A PickList is made anew in each turn, so what has to last is elsewhere: the page counters, mode
// and choice in the commarea, the entries in the terminal's list queue. build writes that queue,
// choose and restore read it, leaveToMenu deletes it. The second queue holds the saved area, and
// only while a called program is running.
class FileAndLayoutPickList final : public online::ScreenHandlers {
 public:
  // A called program that ends comes in here too, not through resumed. The key tells the two
  // apart: PF3 or CLEAR is the key the user left that program with, any other key means a new
  // list.
  void firstDisplay(Conversation& c) override {
    const std::uint8_t key = c.aid();
    if (key == cics::aid::kPf3 || key == cics::aid::kClear) return restore(c);
    // WRITEQ adds to a queue that already exists, so entries left from an earlier list would shift
    // the item numbers of the new one.
    c.deleteTerminalQueue(online::queue_prefix::kPickList);
    build(c);
  }

  // The typed input is taken first, because the list keys work with it. takeListKey answers true
  // when it has dealt with the key, such as paging or locating, and the keys below are then not
  // looked at.
  void resumed(Conversation& c) override {
    PickList list(c, setupFor(kindOf(c)));
    list.takeInput();
    if (list.takeListKey(c.aid())) return;
    switch (c.aid()) {
      case cics::aid::kPf1:
      // PF6 is let through for both lists; choose turns it down for files.
      case cics::aid::kPf6:
        choose(c, list);
        break;
      case cics::aid::kPf3:
      case cics::aid::kClear:
        // Does not return, so control cannot run on into the default case.
        leaveToMenu(c);
      default:
        list.keyNotDefined();
        break;
    }
  }

 private:
  // An empty list is not shown. The reason goes into the session mode, from which the menu picks
  // its notice, and leaveToMenu ends this program.
  static void build(Conversation& c) {
    const ListKind kind = kindOf(c);
    PickList list(c, setupFor(kind));
    if (!list.build(c.commarea.text(SessionCommarea::kFileName))) {
      // Any name that is not blank counts as generic here. With "ORD*" on the file list the mode
      // becomes kNoFileMatch, with a blank name kNoFiles.
      const bool generic = !c.commarea.trimmed(SessionCommarea::kFileName).empty();
      const bool files = kind == ListKind::Files;
      c.commarea.setFlag(SessionCommarea::kSessionMode,
                         generic ? (files ? session_mode::kNoFileMatch : session_mode::kNoLayoutMatch)
                                 : (files ? session_mode::kNoFiles : session_mode::kNoLayouts));
      leaveToMenu(c);
    }
    c.setMessage(kind == ListKind::Files ? message::kChooseFile : message::kChooseLayout);
    // The name has served as the filter of the list; it stays blank until chooseFile puts the
    // chosen file's name there.
    c.commarea.setText(SessionCommarea::kFileName, "");
    c.cursor = picklist::kCommandPosition;
  }

  // The entry under the cursor: the first of the page above the list, the last shown
  // below it.
  static int chosenItem(const PickList& list, int cursor) {
    // Rows count from 1 here, while kFirstLineRow counts from 0. With kFirstLineRow 5, a cursor at
    // 565 (row 7 from 0, column 5) gives row 8; on a page that starts with item 17 that is item 17
    // + 8 - 6 = 19.
    const int row = cursor / bms::kColumns + 1;
    const int first = list.firstItemOnPage();
    const int lastRow = list.lastItemOnPage() - first + picklist::kFirstLineRow;
    int item = first + row - (picklist::kFirstLineRow + 1);
    if (row <= picklist::kFirstLineRow) item = first;
    if (row > lastRow) item = list.lastItemOnPage() - 1;
    // Queue items start at 1, so counters that are still zero cannot lead to a read of item 0 or
    // below.
    return std::max(item, 1);
  }

  // Reads the entry under the cursor and acts on it by list and key. A failed read shows its
  // condition and leaves the page standing, with nothing highlighted or transferred.
  void choose(Conversation& c, PickList& list) {
    // Set before anything can fail, so that the screen comes back with the cursor on the line the
    // user pointed at.
    c.cursor = c.eib().eibcposn;
    const int item = chosenItem(list, c.eib().eibcposn);
    c.commarea.setNumber(SessionCommarea::kRecordItem, item);
    picklist::ListEntry entry;
    if (const cics::Resp resp = list.readItem(item, entry); resp != cics::Resp::Normal)
      return list.showCondition(resp);
    const bytes::Area chosen(entry);
    if (list.kind() == ListKind::Files) {
      if (c.aid() == cics::aid::kPf6) {
        c.setMessage(message::kKeyNotDefined);
        c.cursor = picklist::kCommandPosition;
        return;
      }
      return chooseFile(c, list, item, chosen);
    }
    list.highlight(item);
    // Item zero tells the print program that the layout alone is wanted, not a record. This also
    // wipes the item number set above, which is why restore works the item out from the cursor.
    c.commarea.setNumber(SessionCommarea::kRecordItem, 0);
    c.commarea.setText(SessionCommarea::kLayoutName, chosen.text(picklist::ListEntryItem::kName));
    // saveAndTransfer does not return, so print below is reached with PF6 alone.
    if (c.aid() == cics::aid::kPf1) saveAndTransfer(c, target::kLayoutDisplay, session_mode::kFromLayoutList);
    print(c);
  }

  // Goes from the list entry to the file table and transfers only a key-sequenced or
  // relative-record file whose figures can be used. Each refusal sets a message and returns, which
  // keeps the list on the screen.
  void chooseFile(Conversation& c, PickList& list, int item, const bytes::Area& chosen) {
    using online::FileTableEntry;
    c.commarea.setText(SessionCommarea::kFileName, chosen.text(picklist::ListEntryItem::kName));
    // The list entry supplies the key, but type and figures are read from the table now, since the
    // definition may have changed after the list was built.
    if (const cics::Resp resp = online::readFileEntry(c.cics, chosen.raw(picklist::ListEntryItem::kFileTableKey), entry_);
        resp != cics::Resp::Normal)
      return list.showCondition(resp);
    list.highlight(item);
    const char type = entry_.fileType();
    if (type == online::file_type::kPath) {
      // A path is never worked on from here: its base file is.
      c.commarea.setText(SessionCommarea::kFileName, entry_.text(FileTableEntry::kBaseClusterName));
      if (const cics::Resp resp = online::readBaseFileEntry(c.cics, entry_, base_); resp != cics::Resp::Normal)
        return list.showCondition(resp);
      // The advice is given for a key-sequenced base only; a path over a relative-record file gets
      // the general refusal below.
      if (base_.fileType() == online::file_type::kKeySequenced)
        return c.setMessage(std::string(message::kAccessBaseFile) +
                            std::string(c.commarea.trimmed(SessionCommarea::kFileName)));
      return c.setMessage(message::kUnsupportedFileType);
    }
    if (type != online::file_type::kKeySequenced && type != online::file_type::kRelativeRecord)
      return c.setMessage(message::kUnsupportedFileType);
    const auto figures = online::fileFigures(entry_);
    // No figures come back for a definition that cannot be right, such as a key of 300 bytes in
    // records of 80.
    if (!figures) return c.setMessage(online::kUnsupportedFiguresText);

    // The selection screen is handed the same tag as from the menu, and so starts afresh with the
    // figures set here.
    c.commarea.setText(SessionCommarea::kScreenTag, online::screen_tag::kFromMenu);
    online::setFileFigures(c.commarea, *figures);
    c.commarea.setText(SessionCommarea::kDatasetPath, entry_.text(FileTableEntry::kDataSetName));
    saveAndTransfer(c, type == online::file_type::kKeySequenced ? target::kKeySelection : target::kRelativeSelection,
                    session_mode::kFromFileList);
  }

  // The area goes into RLBA + terminal id, item 1, just as it leaves, so that the return
  // finds the page and the choice again.
  [[noreturn]] static void saveAndTransfer(Conversation& c, std::string_view next, char mode) {
    // The mode to go back to if the transfer fails; the mode passed in is the one the saved area
    // must carry.
    const char listMode = mode == session_mode::kFromFileList ? session_mode::kFiles : session_mode::kLayouts;
    // Must be in the area before the WRITEQ below, because restore finds the chosen line from this
    // cursor.
    c.commarea.setNumber(SessionCommarea::kSavedCursor, c.eib().eibcposn);
    c.commarea.setFlag(SessionCommarea::kSessionMode, mode);
    // Leaves the new area as item 1, the item restore reads, even if an earlier save was not
    // cleared.
    c.deleteTerminalQueue(online::queue_prefix::kPickListSaved);
    int item = 0;
    const cics::Resp saved = c.cics.writeq({.queue = c.terminalQueue(online::queue_prefix::kPickListSaved),
                                            .from = c.commarea.bytes(), .length = SessionCommarea::kLength,
                                            .item = &item});
    // Comes back only when the transfer failed. Without a saved area the transfer is not tried,
    // since the way back would be lost. What follows undoes the save and puts the list's mode and
    // cursor back.
    if (saved == cics::Resp::Normal) c.tryTransfer(next);
    c.commarea.setFlag(SessionCommarea::kSessionMode, listMode);
    c.cursor = c.eib().eibcposn;
    c.deleteTerminalQueue(online::queue_prefix::kPickListSaved);
    c.reportTransferFailure(next, online::transfer_failures::kOnward);
  }

  // Takes success as the default text and replaces it for the two steps that can fail. The text
  // goes to the second message line, so the first one is left alone.
  static void print(Conversation& c) {
    const online::PrintOutcome outcome = online::startPrint(c.cics, c.commarea);
    std::string_view text = online::kPrintStartedText;
    if (outcome.step == online::PrintOutcome::Step::ProbeFailed) text = message::kPrintProgramMissing;
    if (outcome.step == online::PrintOutcome::Step::StartFailed) text = message::kPrintNotStarted;
    c.map.setText(picklist::field::kMessage2, text);
  }

  // Back from a program this list called: the saved area, the page it showed and the line
  // that was chosen.
  static void restore(Conversation& c) {
    // READQ takes the size of the receiving area from here and puts the length of the item back
    // into it.
    int length = SessionCommarea::kLength;
    if (c.cics.readq({.queue = c.terminalQueue(online::queue_prefix::kPickListSaved), .into = c.commarea.bytes(),
                      .length = &length, .item = 1}) != cics::Resp::Normal)
      c.endWithText(message::kSavedAreaLost);
    // This mode comes from the saved area just read. It says which list made the call, and is
    // turned back into that list's own mode for the turns that follow.
    const bool layouts = c.commarea.flag(SessionCommarea::kSessionMode) == session_mode::kFromLayoutList;
    c.commarea.setFlag(SessionCommarea::kSessionMode, layouts ? session_mode::kLayouts : session_mode::kFiles);

    PickList list(c, setupFor(kindOf(c)));
    list.showFrame();
    // The first item comes from the page counters in the saved area, so the page is read again
    // from the list queue without a new walk through the files.
    if (!list.fillPageFrom(list.firstItemOnPage())) {
      // Taken before the message is set, so that the condition reported is that of the page read.
      const cics::Resp resp = c.resp;
      c.setMessage(message::kPageUnreadable);
      list.showCondition(resp);
    }
    // A saved cursor that is not a number counts as 0, the top of the screen, for which chosenItem
    // picks the first entry of the page.
    const int cursor = static_cast<int>(c.commarea.number(SessionCommarea::kSavedCursor).value_or(0));
    c.cursor = cursor;
    const int item = chosenItem(list, cursor);
    c.commarea.setNumber(SessionCommarea::kRecordItem, item);
    list.highlight(item);
    c.map.setText(picklist::field::kTotal, c.commarea.text(SessionCommarea::kListCountText).substr(0, 4));
  }

  // Drops the list queue before leaving, since the menu has no use for it and the next list is
  // built from the start.
  [[noreturn]] static void leaveToMenu(Conversation& c) {
    c.deleteTerminalQueue(online::queue_prefix::kPickList);
    const char mode = c.commarea.flag(SessionCommarea::kSessionMode);
    // A generic name that matched nothing goes back to the menu for correction.
    if (mode != session_mode::kNoFileMatch && mode != session_mode::kNoLayoutMatch)
      c.commarea.setText(SessionCommarea::kFileName, "");
    // Only the header of the area is passed on, so the list's own fields after it do not reach the
    // menu.
    c.transferControl(target::kMenu, online::transfer_failures::kRlensaToMenu, SessionCommarea::kHeaderLength);
  }

  // The table entry of the chosen file; base_ below is filled only when that file is a path.
  online::FileTableRecord entry_;
  online::FileTableRecord base_;
};

}  // namespace
}  // namespace rlensa

RECLENS_PROGRAM(RLENSA) {
  rlensa::FileAndLayoutPickList pickList;
  online::conversationMain(cics, rlensa::kPickListProgram, pickList);
}
