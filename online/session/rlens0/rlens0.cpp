// RLENS0, transaction RLNS: the session's start and its main menu. Takes a file or layout
// name and sends the user on: to the selection screen of a key-sequenced (RLENS1) or
// relative-record file (RLENSC), to the layout display (RLENSB), or to the pick list
// (RLENSA) for a blank or generic name. PF3 and CLEAR here end the session.
#include <algorithm>
#include <string>

#include "cics/api.h"
#include "formats/control_file.h"
#include "online/conversation.h"
#include "online/file_table.h"
#include "rlmapm0.h"

namespace rlens0 {
namespace {

using online::Conversation;
using online::SessionCommarea;
namespace session_mode = online::session_mode;

namespace message {
constexpr std::string_view kKeyNotDefined = "KEY NOT DEFINED";
constexpr std::string_view kFileNotDefined = "FILE NOT DEFINED TO CICS";
constexpr std::string_view kUnsupportedFileType = "UNSUPPORTED FILE TYPE";
constexpr std::string_view kMapNotFound = "MAP NOT FOUND";
constexpr std::string_view kNoFilesFound = "NO FILES FOUND";
constexpr std::string_view kNoMapsFound = "NO MAPS FOUND";
constexpr std::string_view kNoMapFound = "NO MAP FOUND";
constexpr std::string_view kSessionEnded = "'RECLENS' SESSION ENDED";
}  // namespace message

constexpr std::string_view kKeyHelp =
    "    PF1 - PROCESS FILE            PF2 - PROCESS MAP          PF3 - EXIT";

constexpr online::ScreenProgram kMainMenu{
    .program = "RLENS0",
    .transid = "RLNS",
    .map = &kMenuMaps[0],
    .mapset = "RLMAPM0",
    .messageField = kMessageField,
    .returnLength = SessionCommarea::kHeaderLength,
    .cursorSymbolic = true,
    .keyHelpField = kKeyHelpField,
    .keyHelp = kKeyHelp,
};

namespace target {
constexpr std::string_view kPickList = "RLENSA";
constexpr std::string_view kKeySelection = "RLENS1";
constexpr std::string_view kRelativeSelection = "RLENSC";
constexpr std::string_view kLayoutDisplay = "RLENSB";
}  // namespace target

// The name with everything at or below the blank dropped, left-justified, 8 characters.
std::string squeezed(std::string_view name) {
  std::string s;
  for (char c : name)
    if (static_cast<unsigned char>(c) > 0x20) s += c;
  s.resize(8, ' ');
  return s;
}

class MainMenu final : public online::ScreenHandlers {
 public:
  void started(Conversation& c) override { c.map.setCursor(kNameField); }

  void firstDisplay(Conversation& c) override {
    c.map.setCursor(kNameField);
    showStatus(c);
  }

  void resumed(Conversation& c) override {
    c.map.setCursor(kNameField);
    switch (c.aid()) {
      case cics::aid::kPf1: nameStep(c, /*layouts=*/false); break;
      case cics::aid::kPf2: nameStep(c, /*layouts=*/true); break;
      case cics::aid::kPf3:
      case cics::aid::kClear: c.endWithText(message::kSessionEnded);
      default: c.setMessage(message::kKeyNotDefined); break;
    }
  }

 private:
  // What the program that came back here by XCTL has to tell.
  static void showStatus(Conversation& c) {
    switch (c.commarea.flag(SessionCommarea::kSessionMode)) {
      case session_mode::kNoFileMatch: showUnmatchedName(c, message::kNoFilesFound); break;
      case session_mode::kNoLayoutMatch: showUnmatchedName(c, message::kNoMapsFound); break;
      case session_mode::kNoFiles: c.setMessage(message::kNoFilesFound); break;
      case session_mode::kNoLayouts: c.setMessage(message::kNoMapFound); break;
      default: break;
    }
  }

  // The generic name that matched nothing goes back on the screen for correction.
  static void showUnmatchedName(Conversation& c, std::string_view text) {
    c.setMessage(text);
    c.map.setText(kNameField, c.commarea.text(SessionCommarea::kFileName));
    c.map.setAttribute(kNameField, 'I');
    c.commarea.setText(SessionCommarea::kFileName, "");
  }

  static void refuseName(Conversation& c, std::string_view text) {
    c.setMessage(text);
    c.map.setAttribute(kNameField, 'I');
  }

  void nameStep(Conversation& c, bool layouts) {
    const std::string typed(c.map.text(kNameField));
    // Untouched (X'00'), blank, or starting below the blank: the whole list.
    if (std::string_view(typed) <= std::string_view("        ")) toPickList(c, layouts);
    const std::string name = squeezed(typed);
    if (formats::isGenericName(name)) {
      c.commarea.setText(SessionCommarea::kFileName, name);
      toPickList(c, layouts);
    }
    if (layouts)
      layoutStep(c, typed);
    else
      fileStep(c, typed);
  }

  [[noreturn]] static void toPickList(Conversation& c, bool layouts) {
    c.commarea.setText(SessionCommarea::kScreenTag, online::screen_tag::kFromMenu);
    c.commarea.setFlag(SessionCommarea::kSessionMode, layouts ? session_mode::kLayouts : session_mode::kFiles);
    c.transferControl(target::kPickList, online::transfer_failures::kOnward);
  }

  void fileStep(Conversation& c, const std::string& typed) {
    c.commarea.setText(SessionCommarea::kFileName, typed);
    if (!online::isFileDefined(c.cics, typed) ||
        online::findFileEntry(c.cics, typed, entry_) != cics::Resp::Normal)
      return refuseName(c, message::kFileNotDefined);

    std::string_view next;
    switch (entry_.fileType()) {
      case online::file_type::kKeySequenced:
      case online::file_type::kPath: next = target::kKeySelection; break;
      case online::file_type::kRelativeRecord: next = target::kRelativeSelection; break;
      default: return refuseName(c, message::kUnsupportedFileType);
    }
    const auto figures = online::fileFigures(entry_);
    if (!figures) return refuseName(c, online::kUnsupportedFiguresText);

    // A path is worked on through its base file, with the path's own figures.
    const bool path = entry_.fileType() == online::file_type::kPath;
    c.commarea.setFlag(SessionCommarea::kAlternateIndexFlag, path ? '*' : ' ');
    if (path) c.commarea.setText(SessionCommarea::kFileName, entry_.text(online::FileTableEntry::kBaseClusterName));
    c.commarea.setText(SessionCommarea::kScreenTag, online::screen_tag::kFromMenu);
    online::setFileFigures(c.commarea, *figures);
    c.commarea.setText(SessionCommarea::kDatasetPath, entry_.text(online::FileTableEntry::kDataSetName));
    c.commarea.setFlag(SessionCommarea::kSessionMode, session_mode::kFiles);
    c.transferControl(next, online::transfer_failures::kOnward);
  }

  void layoutStep(Conversation& c, const std::string& typed) {
    const std::string key = formats::serviceRecordKey(typed);
    std::copy(key.begin(), key.end(), record_.begin());
    if (online::readControlRecord(c.cics, record_) != cics::Resp::Normal)
      return refuseName(c, message::kMapNotFound);
    c.commarea.blank();
    c.commarea.setText(SessionCommarea::kLayoutName, typed);
    c.commarea.setText(SessionCommarea::kScreenTag, online::screen_tag::kFromMenu);
    c.commarea.setFlag(SessionCommarea::kSessionMode, session_mode::kLayouts);
    c.transferControl(target::kLayoutDisplay, online::transfer_failures::kOnward);
  }

  online::FileTableRecord entry_;
  std::array<char, formats::kControlRecordLength> record_{};
};

}  // namespace
}  // namespace rlens0

RECLENS_PROGRAM(RLENS0) {
  rlens0::MainMenu menu;
  online::conversationMain(cics, rlens0::kMainMenu, menu);
}
