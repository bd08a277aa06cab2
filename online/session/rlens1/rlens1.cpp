// RLENS1, transaction RL01: the selection screen of key-sequenced files. Takes the start
// key, the read limit and up to three conditions for the record list RLENS2.
#include "cics/api.h"
#include "number_rule.h"
#include "online/zero_suppressed.h"
#include "online/session_commarea.h"
#include "rlmapm1.h"
#include "selection_checks.h"
#include "selection_screen.h"

namespace rlens1 {
namespace {

using online::SessionCommarea;
using selection::Conversation;
using selection::shownFigure;
using online::zeroSuppressedShowingLast;

constexpr online::ScreenProgram kProgram{
    .program = "RLENS1",
    .transid = "RL01",
    .map = &kSelectionMaps[0],
    .mapset = "RLMAPM1",
    .messageField = field::kMessage2,
    .startText = "START 'RECLENS' FROM TRANSACTION 'RLNS'",
    .keyHelpField = field::kKeyHelp,
    .keyHelp = selection::kKeyHelp,
};

// The three arrays here feed kKeySequenced below. They live at namespace scope, so views of them
// stay valid for as long as the program library is loaded.
constexpr std::string_view kFigureFields[] = {field::kKeyLength, field::kSecondRecordLength,
                                              field::kMaxRecordLength, field::kKeyPosition};
constexpr std::string_view kFigureLabels[] = {field::kKeyLabel, field::kKeyPositionLabel,
                                              field::kRecordLengthLabel, field::kMaxLabel};
constexpr std::string_view kUnknownFileBlanks[] = {field::kKeyLength, field::kSecondRecordLength,
                                                   field::kMaxRecordLength};

constexpr selection::Organisation kKeySequenced{
    .ownTag = online::screen_tag::kKeySelection,
    .lostText = "COMMAREA RL01 LOST",
    .acceptedType = online::file_type::kKeySequenced,
    .otherType = online::file_type::kRelativeRecord,
    .otherScreen = "RLENSC",
    .recordList = "RLENS2",
    .conditions = online::conditions::kRlens1,
    .wrongFileText = "NOT KSDS FILE. CAN NOT PROCESS.",
    .startField = field::kStartKey,
    .noRecordsFromStart = "NO RECORDS FOUND STARTING FROM SPECIFIED RIDFLD",
    .figureFields = kFigureFields,
    .figureLabels = kFigureLabels,
    .unknownFileBlanks = kUnknownFileBlanks,
};

// Fills in the steps of the selection conversation that depend on the key-sequenced organisation.
// Figures reach the map by two routes: showAreaFigures edits the text kept in the commarea,
// showTaskFigures formats the numbers in taskFigures_, which acceptFigures sets during the same
// task.
class KeySelection final : public selection::SelectionScreen {
 public:
  KeySelection() : SelectionScreen(kKeySequenced) {}

 private:
  void showFirstStart(Conversation& c) override { c.map.setText(field::kStartKey, ""); }
  void restoreStart(Conversation& c) override {
    c.map.setText(field::kStartKey, c.commarea.text(SessionCommarea::kStartKey));
  }

  void showAreaFigures(Conversation& c) override {
    // KEYLEN is four columns wide on the map while the commarea keeps three digits, so a blank
    // goes in front to hold the figure to the right.
    c.map.setText(field::kKeyLength, " " + zeroSuppressedShowingLast(c.commarea.text(SessionCommarea::kKeyLength)));
    c.map.setText(field::kMaxRecordLength, zeroSuppressedShowingLast(c.commarea.text(SessionCommarea::kMaxRecordLength)));
    c.map.setText(field::kSecondRecordLength,
                  zeroSuppressedShowingLast(c.commarea.text(SessionCommarea::kSecondRecordLength)));
    c.map.setText(field::kKeyPosition, zeroSuppressedShowingLast(c.commarea.text(SessionCommarea::kKeyPosition)));
  }

  // This step tidies the typed key and reports no error, which is why the error rule stays unnamed
  // and the result is true whatever was typed.
  bool startFieldStep(Conversation& c, selection::ErrorRule&) override {
    cleanTyped(c, field::kStartKey);
    return true;
  }

  // Keeps the figures twice: taskFigures_ serves showTaskFigures and runChecks in this task, and
  // the commarea copy outlives the task for showAreaFigures.
  void acceptFigures(Conversation& c, const online::FileFigures& figures) override {
    taskFigures_ = figures;
    online::setFileFigures(c.commarea, figures);
  }

  void showTaskFigures(Conversation& c) override {
    // The remainder keeps the last three digits: 1007 would show as 7, while 255 stays 255. The
    // widths 4 and 5 are those of the map fields.
    c.map.setText(field::kKeyLength, shownFigure(taskFigures_.keyLength % 1000, 4));
    c.map.setText(field::kMaxRecordLength, shownFigure(taskFigures_.maxRecordLength, 5));
    c.map.setText(field::kSecondRecordLength, shownFigure(taskFigures_.secondRecordLength, 5));
    c.map.setText(field::kKeyPosition, shownFigure(taskFigures_.keyPosition, 5));
  }

  // A generic browse from the lowest key: only a key-sequenced file allows it. An empty
  // file (NOTFND) can still be listed, which tells the user that it is empty.
  cics::Resp browseTest(Conversation& c, std::string_view file) override {
    // One byte of binary zero, compared generically with greater-or-equal, is not above the first
    // byte of any key, so the browse starts at the first record whatever the file's key length is.
    char lowest = '\0';
    const cics::Resp resp = c.cics.startbr({.file = file, .ridfld = {&lowest, 1}, .keyLength = 1,
                                            .generic = true, .match = cics::KeyMatch::Gteq});
    // A browse is open only after a normal STARTBR, so only then is it ended. The result of ENDBR
    // is dropped, because the answer of the test is that of STARTBR.
    if (resp == cics::Resp::Normal) (void)c.cics.endbr(file);
    return resp == cics::Resp::NotFnd ? cics::Resp::Normal : resp;
  }

  // The checks measure against taskFigures_, so acceptFigures has to have run in this task before
  // them.
  void runChecks(Conversation& c, selection::ErrorRule& errors) override {
    selection::CheckContext context{c.map, c.commarea, errors};
    selection::checkKeySequencedSelection(context, taskFigures_);
  }
};

}  // namespace
}  // namespace rlens1

// The screen object lives for one run of the program, so whatever the next run needs has to be in
// the commarea.
RECLENS_PROGRAM(RLENS1) {
  rlens1::KeySelection screen;
  online::conversationMain(cics, rlens1::kProgram, screen);
}
