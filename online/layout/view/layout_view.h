// The layout record view: one record of a user file shown field by field through a stored
// layout. RLENS4 (key-sequenced files, transaction RL04) and RLENSF (relative-record files,
// RL0F) are this one program with a different variant.
//
// A task either builds a page (first display, paging, the value form, a find that moves)
// or sends back the page it received. All state between tasks is in the SessionCommarea:
// the page's first and last field, the value form, the row table and the protected rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/control_file.h"
#include "layout_maps.h"
#include "layout/field_value.h"
#include "online/condition_text.h"
#include "online/conversation.h"
#include "online/transfer.h"

namespace layoutview {

struct ViewVariant {
  online::ScreenProgram screen;
  bool relative;                      // by relative record number; no key rule
  std::string_view recordView;        // PF3 goes back there
  int backLength;                     // with this much of the area
  const online::ConditionSubset* conditions;
  char printKind;
};

extern const ViewVariant kKeySequencedView;
extern const ViewVariant kRelativeRecordView;

inline constexpr int kDefaultCursor = 173;
inline constexpr int kRecordAreaLength = 33000;
inline constexpr int kLocatorAreaLength = 256;

class LayoutView : public online::ScreenHandlers {
 public:
  explicit LayoutView(const ViewVariant& variant) : variant_(variant) {}

  void entered(online::Conversation&) override;
  void terminating(online::Conversation&) override;
  bool isFirstDisplay(online::Conversation&, bool enteredByXctl) override;
  void firstDisplay(online::Conversation&) override;
  void resumed(online::Conversation&) override;

 private:
  // ---- the frame (layout_view.cpp)
  void backToRecordView(online::Conversation&);
  void takeRowsReceived(online::Conversation&);
  void printRequest(online::Conversation&);
  // The send step's own part: header figures, rows past the last field, protection, and
  // the row table's copy of every value sent. `firstDisplay`: the flags are cleared too.
  void prepareScreen(online::Conversation&, bool firstDisplay = false);
  [[noreturn]] void sendAndContinue(online::Conversation&);
  int filledRows(online::Conversation&) const;
  void showCondition(online::Conversation&, cics::Resp resp);

  // ---- the record (listed_record.cpp)
  // FetchListedRecord / ...ForUpdate: the locator item, then the record; a failure is
  // shown and the task ends.
  void fetchListedRecord(online::Conversation&, bool forUpdate = false);
  cics::Resp rewriteListedRecord(online::Conversation&);
  // shownImageCheck of the record as read in this task.
  std::string recordCheck() const;
  std::span<const char> recordRead() const;

  // ---- the page (field_page.cpp)
  void firstFieldDisplay(online::Conversation&);
  // BuildFieldPage from the field record in fieldRecord_, just read NORMAL.
  void buildFieldPage(online::Conversation&);
  void buildFieldRow(online::Conversation&, int row);
  cics::Resp readFieldRecord(online::Conversation&, int sequenceNumber);
  cics::Resp readNextFieldRecord(online::Conversation&);
  bool fieldRecordOfThisLayout(online::Conversation&) const;
  void protectRow(online::Conversation&, int row);
  bool inKey(online::Conversation&, int firstPosition, int count) const;
  // A field is written whole or not at all: one past or cut by the end of the record the
  // page was built from (recordLength) takes no value.
  bool pastRecordEnd(online::Conversation&, const layout::FieldShape& field) const;
  layout::ValueForm valueForm(online::Conversation&) const;

  // ---- paging and the value form (paging.cpp)
  void page(online::Conversation&, bool forward);
  void toggleValueForm(online::Conversation&);
  // ShowPageFrom: false when the page's first field record is not there.
  bool showPageFrom(online::Conversation&, int pageStart);
  int cursorField(online::Conversation&) const;  // 0: the cursor is on no filled row

  // ---- ENTER: the staged update (update.cpp, value_checks.cpp)
  // A row's staged bytes (FieldChangeEntry).
  struct FieldChange {
    bool changed = false;
    int length = 0;
    int start = 0;
    std::string value;
    bool fromHex = false;
    // A hex row of a field of 16 bytes or more: the high half of its 16th byte, or -1.
    int highHalfOf16th = -1;
  };
  void fieldUpdateEnter(online::Conversation&);
  void checkChangedRows(online::Conversation&, bool staging);
  void markProtection(online::Conversation&, int row, const layout::FieldShape& field);
  void applyStagedChanges(online::Conversation&);
  // The record read for update no longer checks as it did when the page was shown: the
  // page is shown again from it, and nothing is written.
  [[noreturn]] void changedElsewhere(online::Conversation&);
  // The staged bytes changed the key (key-sequenced view): the upper row that stands on a
  // changed key byte (keyByteRow: the row per key byte, -1 none) is reported, and nothing
  // is written.
  void refuseKeyChange(online::Conversation&, const std::vector<int>& keyByteRow);
  void characterFieldRule(online::Conversation&, int row, const layout::FieldShape&, bool staging);
  void checkNumericValue(online::Conversation&, int row, const layout::FieldShape&, bool staging);
  void checkHexValue(online::Conversation&, int row, const layout::FieldShape&, bool staging);
  // A typed control (FIELD MARK, DUP, ...) anywhere in the row's value, which no field
  // takes: true, and the row reported with the cursor on it.
  bool typedControlRefused(online::Conversation&, int row);
  // The blank test; false (and the row reported) when the value is all blank.
  bool valueTyped(online::Conversation&, int row);
  void reportRow(online::Conversation&, int row, std::string_view message, int cursor, char state);
  int bytesLeft(online::Conversation&, const layout::FieldShape&) const;

  // ---- PF5 (find.cpp)
  void findFieldByName(online::Conversation&);
  void showFoundField(online::Conversation&, int sequenceNumber);

  std::array<FieldChange, kFieldRows> changes_{};
  char checkState_ = ' ';

  const ViewVariant& variant_;
  std::array<char, formats::kControlRecordLength> fieldRecord_{};
  cics::Resp fieldRecordResp_ = cics::Resp::NotFnd;
  std::string record_ = std::string(kRecordAreaLength, '\0');
  std::uint32_t recordNumber_ = 0;  // RLENSF: of the item this task read
  int readLength_ = 0;              // of the record as this task read it
  std::string recordKey_;           // RLENS4: the key the locator item holds
};

// A number of the SessionCommarea; 0 when the field holds none.
inline int figure(online::Conversation& c, const bytes::Field& f) {
  return static_cast<int>(c.commarea.number(f).value_or(0));
}

// Screen row (from 0) of field row r (from 0), and a value's cursor position.
constexpr int rowScreenRow(int row) { return kFirstFieldRow + row; }
constexpr int valuePosition(int row) { return bms::at(rowScreenRow(row), kValueColumn); }

}  // namespace layoutview
