// RLENSC, transaction RL0C: the selection screen of relative-record files. Takes the
// start record number, the read limit and up to three conditions for the record list
// RLENSD. Its record lengths are 4 less than the file table's, as the relative-record
// programs see their records.
#include "cics/api.h"
#include "number_rule.h"
#include "online/zero_suppressed.h"
#include "online/session_commarea.h"
#include "rlmapmc.h"
#include "selection_checks.h"
#include "selection_screen.h"

namespace rlensc {
namespace {

using online::SessionCommarea;
using selection::Conversation;
using selection::shownFigure;
using online::zeroSuppressedShowingLast;

constexpr online::ScreenProgram kProgram{
    .program = "RLENSC",
    .transid = "RL0C",
    .map = &kSelectionMaps[0],
    .mapset = "RLMAPMC",
    .messageField = field::kMessage2,
    .startText = "START 'RECLENS' FROM TRANSACTION 'RLNS'",
    .keyHelpField = field::kKeyHelp,
    .keyHelp = selection::kKeyHelp,
};

constexpr std::string_view kFigureFields[] = {field::kMaxRecordLength};
constexpr std::string_view kFigureLabels[] = {field::kRecordLengthLabel};

constexpr selection::Organisation kRelativeRecord{
    .ownTag = online::screen_tag::kRelativeSelection,
    .lostText = "COMMAREA RL0C LOST",
    .acceptedType = online::file_type::kRelativeRecord,
    .otherType = online::file_type::kKeySequenced,
    .otherScreen = "RLENS1",
    .recordList = "RLENSD",
    .conditions = online::conditions::kRlensc,
    .wrongFileText = "NOT RRDS FILE. CAN NOT PROCESS.",
    .startField = field::kStartRecord,
    .noRecordsFromStart = "NO RECORDS FOUND STARTING FROM SPECIFIED RRN",
    .figureFields = kFigureFields,
    .figureLabels = kFigureLabels,
    .unknownFileBlanks = kFigureFields,
};

constexpr int kFirstRecord = 1;

class RelativeSelection final : public selection::SelectionScreen {
 public:
  RelativeSelection() : SelectionScreen(kRelativeRecord) {}

 private:
  // The menu, the pick list and RLENS1 pass the file table's figures.
  void arrive(Conversation& c) override {
    for (const auto& f : {SessionCommarea::kMaxRecordLength, SessionCommarea::kSecondRecordLength})
      if (const auto length = c.commarea.number(f))
        c.commarea.setNumber(f, std::max<std::int64_t>(*length - online::kRelativeRecordPrefix, 0));
  }

  void showFirstStart(Conversation& c) override {
    c.map.setText(field::kStartRecord, shownFigure(kFirstRecord, 5));
  }

  // The five digits this screen wrote, or the three of keyLength when another program
  // left the area.
  void restoreStart(Conversation& c) override {
    if (const auto start = c.commarea.number(SessionCommarea::kStartRecordNumber))
      c.map.setText(field::kStartRecord, shownFigure(*start, 5));
    else
      c.map.setText(field::kStartRecord, "  " + zeroSuppressedShowingLast(c.commarea.text(SessionCommarea::kKeyLength)));
  }

  void showAreaFigures(Conversation& c) override {
    c.map.setText(field::kMaxRecordLength, zeroSuppressedShowingLast(c.commarea.text(SessionCommarea::kMaxRecordLength)));
  }

  bool startFieldStep(Conversation& c, selection::ErrorRule& errors) override {
    const std::string_view typed = c.map.text(field::kStartRecord);
    if (selection::isBlank(typed)) {
      startRecord_ = kFirstRecord;
    } else {
      const selection::TypedNumber number = selection::readNumber(typed);
      if (!number.numeric) {
        errors.fail(selection::check_message::kInvalidNumber, selection::position::kStartKey, {field::kStartRecord});
        return false;
      }
      startRecord_ = std::max(number.value(), kFirstRecord);
    }
    c.map.setText(field::kStartRecord, shownFigure(startRecord_, 5));
    return true;
  }

  void acceptFigures(Conversation& c, const online::FileFigures& entry) override {
    taskFigures_ = {.keyPosition = entry.keyPosition,
                    .keyLength = 0,
                    .maxRecordLength = entry.maxRecordLength - online::kRelativeRecordPrefix,
                    .secondRecordLength = std::max(entry.secondRecordLength - online::kRelativeRecordPrefix, 0)};
    c.commarea.setNumber(SessionCommarea::kMaxRecordLength, taskFigures_.maxRecordLength);
    c.commarea.setNumber(SessionCommarea::kSecondRecordLength, taskFigures_.secondRecordLength);
    c.commarea.setNumber(SessionCommarea::kKeyPosition, taskFigures_.keyPosition);
  }

  void showTaskFigures(Conversation& c) override {
    c.map.setText(field::kMaxRecordLength, shownFigure(taskFigures_.maxRecordLength, 5));
  }

  // A browse by record number from record 1: only a relative-record file allows it. An
  // empty file answers NOTFND or ENDFILE and can still be listed. The browse is ended on
  // each answer that passes, so that the list's own browse in this task starts afresh.
  cics::Resp browseTest(Conversation& c, std::string_view file) override {
    const char first[4] = {0, 0, 0, static_cast<char>(kFirstRecord)};
    const cics::Resp resp =
        c.cics.startbr({.file = file, .ridfld = first, .match = cics::KeyMatch::Gteq, .rrn = true});
    const bool passes = resp == cics::Resp::Normal || resp == cics::Resp::NotFnd || resp == cics::Resp::EndFile;
    if (passes) (void)c.cics.endbr(file);
    return passes ? cics::Resp::Normal : resp;
  }

  void endOfFileTableStep(Conversation& c) override {
    c.commarea.setNumber(SessionCommarea::kMaxRecordLength, taskFigures_.maxRecordLength);
    if (entryAccepted_) showTaskFigures(c);
  }

  void runChecks(Conversation& c, selection::ErrorRule& errors) override {
    selection::CheckContext context{c.map, c.commarea, errors};
    selection::checkRelativeSelection(context, taskFigures_, startRecord_);
  }

  void beforeList(Conversation& c) override {
    c.commarea.setFlag(SessionCommarea::kRelativePathFlag, 'R');
  }

  int startRecord_ = kFirstRecord;
};

}  // namespace
}  // namespace rlensc

RECLENS_PROGRAM(RLENSC) {
  rlensc::RelativeSelection screen;
  online::conversationMain(cics, rlensc::kProgram, screen);
}
