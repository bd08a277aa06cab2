// The selection screen program, of which RLENS1 (key-sequenced files) and RLENSC
// (relative-record files) are the two instances. It confirms the file typed on the screen
// against the server and its file table, runs the checks of the selection and on PF1 hands
// the selection to the record list; it routes by screenTag, not by how it was entered, so
// that it can tell a first display, its own screen and a return from the list apart.
//
// Each instance supplies what is its own: the data in Organisation and the hooks below
// (its start field, its figures, its browse test and its checks).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "error_rule.h"
#include "online/condition_text.h"
#include "online/conversation.h"
#include "online/file_table.h"

namespace selection {

using online::Conversation;

struct Organisation {
  std::string_view ownTag;             // screenTag of its own screen: "RLMAPM1 "
  std::string_view lostText;           // "COMMAREA RL01 LOST"
  char acceptedType;                   // file type it handles: 'K'
  char otherType;                      // file type handed to the other screen: 'R'
  std::string_view otherScreen;        // "RLENSC"
  std::string_view recordList;         // "RLENS2"
  const online::ConditionSubset& conditions;
  std::string_view wrongFileText;      // browse refused: "NOT KSDS FILE. CAN NOT PROCESS."
  std::string_view startField;         // SKEY or SRRN
  std::string_view noRecordsFromStart; // return reason 12
  std::span<const std::string_view> figureFields;       // shown with '/' when identified
  std::span<const std::string_view> figureLabels;       // shown with 'Y' when identified
  std::span<const std::string_view> unknownFileBlanks;  // blanked for an unknown name
};

class SelectionScreen : public online::ScreenHandlers {
 public:
  explicit SelectionScreen(const Organisation& organisation) : org_(organisation) {}

  bool isFirstDisplay(Conversation& c, bool enteredByXctl) final;
  void firstDisplay(Conversation& c) final;
  void resumed(Conversation& c) final;

 protected:
  // ---- what an instance supplies ----
  // First display from the menu, before anything else.
  virtual void arrive(Conversation&) {}
  // The start field of a first display, and of the screen restored after the list.
  virtual void showFirstStart(Conversation& c) = 0;
  virtual void restoreStart(Conversation& c) = 0;
  // The figure fields from the SessionCommarea (first display, restore).
  virtual void showAreaFigures(Conversation& c) = 0;
  // After the file name is cleaned. False: the rest of the file name check is skipped.
  virtual bool startFieldStep(Conversation& c, ErrorRule& errors) = 0;
  // An entry of the screen's own organisation: its figures become the task's and go into
  // the SessionCommarea.
  virtual void acceptFigures(Conversation& c, const online::FileFigures& entryFigures) = 0;
  // The task's figures into the figure fields.
  virtual void showTaskFigures(Conversation& c) = 0;
  // STARTBR (and ENDBR) of the file; NORMAL when the file can be listed by this screen.
  virtual cics::Resp browseTest(Conversation& c, std::string_view file) = 0;
  // After the file table step, whatever its outcome.
  virtual void endOfFileTableStep(Conversation&) {}
  virtual void runChecks(Conversation& c, ErrorRule& errors) = 0;
  // Just before the transfer to the record list.
  virtual void beforeList(Conversation&) {}

  // Binary zeros, underscores and question marks typed in a name or key are blanks.
  static void cleanTyped(Conversation& c, std::string_view field);

  // The file figures read in this task; zero while no entry of this organisation was read.
  online::FileFigures taskFigures_{};
  bool entryAccepted_ = false;

 private:
  [[noreturn]] void back(Conversation& c);
  [[noreturn]] void check(Conversation& c);
  [[noreturn]] void retrieve(Conversation& c);
  [[noreturn]] void restore(Conversation& c);
  void fileNameCheck(Conversation& c);
  void fileTableStep(Conversation& c, std::string_view name);
  void browseStep(Conversation& c, std::string_view name);
  void handOver(Conversation& c, std::string_view name, const online::FileTableRecord& entry);
  bool refuseFigures(Conversation& c, const online::FileTableRecord& entry);
  [[noreturn]] void conditionMessageExit(Conversation& c);
  void blankFigures(Conversation& c, std::span<const std::string_view> fields);
  bool returnReasonStep(Conversation& c);
  void prepare(Conversation& c);
  [[noreturn]] void show(Conversation& c);

  const Organisation& org_;
  std::optional<ErrorRule> errors_;
  bool fileIdentified_ = false;
};

}  // namespace selection
