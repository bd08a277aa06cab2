// The character/hex record view, one design for both file organisations: RLENS3 shows a
// record of a key-sequenced file, RLENSE one of a relative-record file. Between tasks the
// view is known only by the SessionCommarea (the page, the display form, the cursor, the
// pending update and the find state); every task that shows the record reads it again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "online/condition_text.h"
#include "online/conversation.h"
#include "online/transfer.h"
#include "page.h"
#include "screen_lines.h"

namespace recordview {

// What differs between the two programs.
struct ViewProgram {
  online::ScreenProgram screen;
  bool keySequenced;
  const online::ConditionSubset* conditions;
  std::string_view recordList;  // PF3: RLENS2 / RLENSD
  std::string_view layoutView;  // PF1: RLENS4 / RLENSF
  online::TransferFailure backFailure;
  std::string_view updatedText;
};

extern const ViewProgram kKeySequencedView;
extern const ViewProgram kRelativeRecordView;

// The record buffer: no READ of the user record passes more than this as its LENGTH.
inline constexpr int kRecordBufferLength = 32768;
inline constexpr int kMaxKeyLength = 255;

class RecordView final : public online::ScreenHandlers {
 public:
  explicit RecordView(const ViewProgram& program) : program_(program) {}

  void entered(online::Conversation& c) override;
  void terminating(online::Conversation& c) override;
  void firstDisplay(online::Conversation& c) override;
  void resumed(online::Conversation& c) override;

 private:
  using Field = bytes::Field;
  using SC = online::SessionCommarea;

  // ---- frame, exits and the screen (record_view.cpp)
  void beginTask(online::Conversation& c);
  void dispatch();
  [[noreturn]] void clearExit();
  [[noreturn]] void backToList();
  [[noreturn]] void send(int cursor);
  void showCondition(cics::Resp resp);
  // The condition shown and the screen sent as it stands, cursor at `cursor`.
  [[noreturn]] void refuse(cics::Resp resp, int cursor);
  [[noreturn]] void keyNotDefined();
  void setMessage(std::string_view text);
  void takeReceivedLines();
  std::string commandLine() const;
  void setCommandLine(std::string_view text);
  void brightCommandLine();

  // ---- the record (record_access.cpp)
  cics::Resp readLocator();
  cics::Resp readRecord(bool forUpdate = false);
  // The item and the record read again for a page; a failure is shown and ends the task.
  void rereadRecord(int cursorOnFailure);
  cics::Resp rewriteRecord();
  std::span<const char> record() const;

  // ---- pages (page_display.cpp)
  void firstDisplayPage();
  void buildPageAt(int start);
  // shownImageCheck of page bytes first..last of the record as read in this task.
  std::string pageCheck(int first, int last) const;
  bool pageShown() const { return !c_->commarea.trimmed(SC::kShownPageCheck).empty(); }
  void moveLinesToScreen(bool withLabels);
  void toggleDisplayMode();
  // The page at firstByteShown built again from the record as it now is, in the current form.
  void rebuildCurrentPage();
  void returnRedisplay(bool noLayoutFound);

  // ---- PF7 / PF8 (and PF10) (scroll.cpp)
  void scroll(bool forward);

  // ---- PF5 (find_request.cpp)
  void findRequest();
  void parseAndFind();
  void repeatFind();
  void searchAndShow(int startByte, bool repeat);

  // ---- ENTER, PF9 (update.cpp)
  void updateFromScreen();
  // hexBytes: the page's bytes as the hex digits give them; nullptr in character form.
  void confirmOrRewrite(const HexAreas* hexBytes);
  bool keyChangeCheck();
  void restoreKey();

  // ---- PF1 (layout_switch.cpp)
  void layoutRequest();

  // ---- session fields
  std::int64_t num(const Field& f) const { return c_->commarea.number(f).value_or(0); }
  void put(const Field& f, std::int64_t v) { c_->commarea.setNumber(f, v); }
  char flag(const Field& f) const { return c_->commarea.flag(f); }
  void setFlag(const Field& f, char v) { c_->commarea.setFlag(f, v); }
  bool hexMode() const { return flag(SC::kDisplayMode) == 'X'; }
  int firstByteShown() const;
  int lastByteShown() const;
  int recordLength() const;
  int keyLength() const;
  int keyPosition() const;

  const ViewProgram& program_;
  online::Conversation* c_ = nullptr;
  std::uint8_t key_ = 0;  // the attention key as the rest of the task treats it

  std::string locator_;  // the record locator item: the key, or the packed record number
  std::vector<char> record_ = std::vector<char>(kRecordBufferLength, '\0');
  int readLength_ = 0;  // of the record as read in this task
  PageLines lines_ = blankLines();
  std::array<int, kRecordLines> labels_{};
};

}  // namespace recordview
