// The record list program, one design for both file organisations: RLENS2 lists a
// key-sequenced file, RLENSD a relative-record file. A page is known between tasks only by
// the counters of the SessionCommarea and the items of the record locator queue; every
// page change reads the saved items and their records again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conditions.h"
#include "list_lines.h"
#include "locator_queue.h"
#include "online/condition_text.h"
#include "online/conversation.h"
#include "record_file.h"

namespace recordlist {

// A browse or a read that ran off the records of the file.
inline bool isEndOfFile(cics::Resp r) { return r == cics::Resp::NotFnd || r == cics::Resp::EndFile; }

// What differs between the two programs.
struct ListProgram {
  online::ScreenProgram screen;
  bool keySequenced;
  const online::ConditionSubset* conditionSubset;
  std::string_view recordView;        // RLENS3 / RLENSE
  int emptyFileReason;                // 13 / 20
  std::string_view rereadError;       // "READ GTEQ ERROR" / "READ ERROR"
  std::string_view anchorReadError;   // "READ GTEQ DATASET ERROR" / "READ DATASET ERROR"
};

extern const ListProgram kKeySequencedList;
extern const ListProgram kRelativeRecordList;

class RecordList final : public online::ScreenHandlers {
 public:
  explicit RecordList(const ListProgram& program) : program_(program) {}

  void entered(online::Conversation& c) override;
  void terminating(online::Conversation& c) override;
  void firstDisplay(online::Conversation& c) override;
  void resumed(online::Conversation& c) override;

 private:
  using Field = bytes::Field;
  using SC = online::SessionCommarea;

  // ---- frame, exits and the screen (list_program.cpp)
  void beginTask(online::Conversation& c);
  // The record test and whether keys are pretested, for selection_ and prepared_.
  void prepareRecordTests();
  void dispatch(bool nothingReceived);
  [[noreturn]] void pf3Exit();
  [[noreturn]] void clearExit();
  [[noreturn]] void recordViewExit();
  [[noreturn]] void sendList(int cursor);
  // The list's fields and the cursor, for the frame to send when the task returns to it.
  void layList(int cursor);
  void showCondition(cics::Resp resp);
  void setMessage(std::string_view text);

  // ---- new lists and page builds (browse.cpp)
  [[noreturn]] void newList(bool afterDeletion = false);
  void fillFirstScreen();
  enum class Built { Page, NotRebuilt };
  // skipAnchor (PF8): the anchor is the record before the new page.
  Built showPageFromAnchor(int anchor, std::uint8_t key, bool maximumRequested, bool recheck,
                           bool skipAnchor);
  // The records of the page's slots read again into lines at the current window:
  // `hexMode` for the lines' form, at most `maxSlots` records.
  void rereadPageSlots(bool hexMode, int maxSlots, bool updateLongest);
  void loadRecordsRead();
  void storeRecordsRead();
  void browseRecordStep();
  void testAndListRecord();
  void listRecord();
  void nextBrowseRecord();
  void readNextSavedItem();  // nextBrowseRecord's read of the next saved item
  // Whether the record in hand lies after the last saved item.
  bool liesPastSavedHigh();
  // Inline: a walk notes the response of every read.
  void noteReadResponse() {
    if (isEndOfFile(resp_)) setFlag(SC::kEndOfFileFlag, 'Y');
  }
  void listLinesToMap();
  void headerFigures(int firstItemFigure, bool firstFillFigures);
  void storeSlots();

  // ---- the record under the cursor, display mode, return from the record view
  // (cursor.cpp)
  int cursorRow() const;
  int slotsShown() const;
  int lastUsedRow() const;
  int slotAtRow(int row) const;  // -1 off the records
  void selectRecordForView();
  void returnFromRecordView();

  // ---- command line, byte position, paging, scrolling (navigation.cpp)
  void justifyCommandLine();
  bool commandLineIsKeyword() const;
  bool commandLineEmpty() const;
  // The amount typed on the command line, or the request refused on the screen.
  int commandAmount(bool limitTo32767);
  [[noreturn]] void refuseCommand(std::string_view message);
  void bytePositionField();
  void byteStepCommand();
  void pageForward();
  // PF8 found nothing to list past the saved items: the page that began at `firstItem`
  // stays, with the end of the list said.
  void keepLastPage(int firstItem);
  void pageBack();
  enum class StepKind { None, CursorLine, ForwardPage, BackwardPage };
  int defaultPageAnchor(StepKind& kind);
  void toggleDisplayMode();
  // The records of the page again at the current window, neither tested nor saved again.
  void redisplayPage(bool hexMode, bool updateLongest);
  void horizontalScroll();
  int scrollStepFromCursor() const;

  // ---- deletion (deletion.cpp)
  int cursorRecordItem();
  [[noreturn]] void deleteFromList(int item);
  // The item and its record for update; a refusal is shown and ends the task.
  void readRecordForDelete(int item, std::string& locator);
  void highlightRecordToDelete();
  [[noreturn]] void refuseDeletion(cics::Resp resp);

  // ---- session fields
  std::int64_t num(const Field& f) const { return c_->commarea.number(f).value_or(0); }
  void put(const Field& f, std::int64_t v) { c_->commarea.setNumber(f, v); }
  char flag(const Field& f) const { return c_->commarea.flag(f); }
  void setFlag(const Field& f, char v) { c_->commarea.setFlag(f, v); }
  bool hexMode() const { return flag(SC::kListDisplayMode) == 'X'; }
  int readLimit() const;
  FileFigures fileFigures() const;
  Selection selection() const;
  void storePrepared(const PreparedConditions& p);
  PreparedConditions loadPrepared() const;

  const ListProgram& program_;
  online::Conversation* c_ = nullptr;
  std::uint8_t key_ = 0;  // the attention key as the rest of the task treats it
  std::unique_ptr<RecordFile> file_;
  std::unique_ptr<LocatorQueue> queue_;
  Selection selection_;
  PreparedConditions prepared_;
  RecordTest recordTest_;  // of prepared_
  bool keyPretested_ = false;  // the walk tests each record's key first (prepareRecordTests)
  std::string conditionStartKey_;

  // The page being built.
  PageLines page_;
  std::array<int, SC::kListSlots> slots_{};
  int slotCount_ = 0;
  cics::Resp resp_ = cics::Resp::Normal;
  bool firstFill_ = false;
  bool recheck_ = false;
  bool recheckFailed_ = false;
  bool limitReached_ = false;
  bool walkStopped_ = false;  // a queue command failed: the page ends here
  int savedItems_ = 0;        // items saved when the rebuild began
  int nextSavedItem_ = 0;     // the next of them to read again
  std::string savedHigh_;     // the last saved item (rebuilds)
  // The record in hand lies after savedHigh_. Records come in ascending order as long as
  // only readFollowing reads them, so once one lies after it every later one does too:
  // set at the first that does, cleared by any other read.
  bool pastSavedHigh_ = false;
  int inHandItem_ = 0;        // the saved item the record in hand was read for; 0: new
  std::string inHandItemBytes_;
  int fillIteration_ = 0;
  // recordsRead and the read limit while a walk runs: the area's fields are read before it
  // and recordsRead written back after it (storeRecordsRead).
  int recordsRead_ = 0;
  int readLimit_ = 0;
  std::string deletionNotice_;
  bool bytePositionTyped_ = false;
  int highlightedSlot_ = -1;
};

}  // namespace recordlist
