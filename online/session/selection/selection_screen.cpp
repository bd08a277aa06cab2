/*
 * Turns one input from the selection screen into a reply: a screen, a transfer to another program
 * or a closing text. resumed picks the path from the screen tag in the commarea and then from the
 * key; check and retrieve both begin with fileNameCheck, which looks the file up, takes its
 * figures and tries a browse. errors_ and fileIdentified_ hold the state of the task, while the
 * commarea carries the selection, the figures and the return reason between programs. Screens go
 * out through show, which does not return, so code after a call to it is not reached. After a
 * failed transfer the tag must be ownTag again before show.
 */
#include "selection_screen.h"

#include <algorithm>
#include <string>

#include "number_rule.h"
#include "online/zero_suppressed.h"
#include "online/transfer.h"
#include "selection_fields.h"

namespace selection {
namespace {

using online::SessionCommarea;
using online::zeroSuppressedShowingLast;
namespace screen_tag = online::screen_tag;

namespace message {
constexpr std::string_view kEnterFileName = "ENTER FILE NAME";
constexpr std::string_view kUnknownFile = "FILE NAME UNKNOWN TO CICS";
constexpr std::string_view kSevereProblem = "SEVERE PROBLEM. CHECK RDO";  // line 1
constexpr std::string_view kUnsupportedType = "UNSUPPORTED FILE TYPE";
// The trailing blank separates the text from the base cluster name that fileTableStep appends.
constexpr std::string_view kAccessBaseFile = "PLEASE ACCESS BASE FILE ";
constexpr std::string_view kFileNotOpen = "FILE NOT OPEN. CAN NOT PROCESS.";
constexpr std::string_view kErrorCondition = "ERROR CONDITION";  // line 1
constexpr std::string_view kNoRecordsForConditions = "NO RECORDS FOUND FOR CONDITIONS SPECIFIED";
constexpr std::string_view kNoRecordsForLimit = "NO RECORDS FOUND FOR LIMIT TO BE READ";
constexpr std::string_view kFileEmpty = "FILE EMPTY";
// Entry n belongs to return reason 60 + n, so reason 61 gives the STRING 2 text.
constexpr std::string_view kStringAsStartKey[3] = {"STRING 1 USED AS STARTING KEY. NO RECORDS FOUND",
                                                   "STRING 2 USED AS STARTING KEY. NO RECORDS FOUND",
                                                   "STRING 3 USED AS STARTING KEY. NO RECORDS FOUND"};
}  // namespace message

// Why the record list sent the user back (the list's codes; any other value above 0 is
// the response of the list's last condition message).
namespace return_reason {
// returnReasonStep tests for these values before it reads a number as a CICS response. A new code
// needs its own case there, or it ends up in the response lookup.
constexpr int kNoStartRecord = 12;
constexpr int kFileEmpty = 13;
constexpr int kStringAsStartKey = 60;  // 60, 61, 62: condition 1, 2, 3
constexpr int kKeyConditionsEnded = 77;
constexpr int kLimitReached = 78;
constexpr int kEndOfFile = 79;
}  // namespace return_reason

constexpr std::string_view kPickList = "RLENSA";
constexpr std::string_view kMenu = "RLENS0";
constexpr int kDefaultCursor = position::kFileName;

std::string withoutNulls(std::string_view text) {
  std::string s(text);
  std::replace(s.begin(), s.end(), '\0', ' ');
  return s;
}

// Returns a view into the caller's storage, so it lasts no longer than the name passed in. "ABC  "
// gives "ABC" (last is 2, so three characters stay); an empty or all-blank name gives an empty
// view.
std::string_view trimmedName(std::string_view name) {
  const auto last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

}  // namespace

// Works in place and keeps the field's length: "AB__" becomes "AB" and two blanks. It has to run
// before the name is read for the lookup.
void SelectionScreen::cleanTyped(Conversation& c, std::string_view f) {
  for (char& ch : c.map.data(f))
    if (ch == '\0' || ch == '_' || ch == '?') ch = ' ';
}

bool SelectionScreen::isFirstDisplay(Conversation& c, bool) {
  return c.commarea.text(SessionCommarea::kScreenTag) == screen_tag::kFromMenu;
}

// Builds the screen from the commarea, where the file name, figures and data set path must already
// be. The tag becomes ownTag before the send, or the next input would count as a first display
// again.
void SelectionScreen::firstDisplay(Conversation& c) {
  arrive(c);
  c.map.clear();
  c.map.setText(field::kFileName, "");
  showFirstStart(c);
  blankFigures(c, org_.figureFields);
  c.map.setText(field::kReadLimit, "  250");
  c.map.setText(field::kConnector[0], "");
  c.map.setText(field::kConnector[1], "");
  c.map.setText(field::kOperator[0], "");
  c.cursor = kDefaultCursor;
  // show reads the return reason by way of prepare, so a value left from an earlier list would put
  // a message on this fresh screen.
  c.commarea.setNumber(SessionCommarea::kReturnReason, 0);
  c.map.setText(field::kFileName, c.commarea.text(SessionCommarea::kFileName));
  showAreaFigures(c);
  c.map.setText(field::kDatasetPath, c.commarea.text(SessionCommarea::kDatasetPath));
  fileIdentified_ = true;
  c.commarea.setText(SessionCommarea::kScreenTag, org_.ownTag);
  show(c);
}

void SelectionScreen::resumed(Conversation& c) {
  // The rule works on this task's map and cursor. check and retrieve dereference errors_, so it
  // must exist before the key is acted on.
  errors_.emplace(c.map, c.cursor);
  c.cursor = kDefaultCursor;
  c.commarea.setFlag(SessionCommarea::kTransferState, ' ');
  const std::string_view tag = c.commarea.text(SessionCommarea::kScreenTag);
  // Has to come before the next test, since the list's tag differs from ownTag too. restore does
  // not return.
  if (tag == screen_tag::kRecordList) restore(c);
  if (tag != org_.ownTag) c.endWithText(org_.lostText);
  // The handlers do not return, so the cases need no break. Keys without a case go to check, where
  // fileNameCheck lets PF5 through and notes an error for the others.
  switch (c.aid()) {
    case cics::aid::kPf3:
    case cics::aid::kClear: back(c);
    case cics::aid::kPf1: retrieve(c);
    default: check(c);
  }
}

// tryTransfer comes back only when the transfer failed; the lines after it keep the user on this
// screen with a message.
void SelectionScreen::back(Conversation& c) {
  const bool fromPickList = c.commarea.flag(SessionCommarea::kSessionMode) == online::session_mode::kFromFileList;
  (void)c.tryTransfer(fromPickList ? kPickList : kMenu);
  // The file stays identified only while the name on the screen is the one last stored, so the
  // figures of one file are not presented under the name of another.
  fileIdentified_ = c.map.text(field::kFileName) == c.commarea.text(SessionCommarea::kFileName);
  c.map.setText(field::kMessage2, online::transfer_failures::kSelectionBack.fixedText);
  c.cursor = kDefaultCursor;
  c.commarea.setText(SessionCommarea::kScreenTag, org_.ownTag);
  c.commarea.setFlag(SessionCommarea::kTransferState, 'N');
  show(c);
}

void SelectionScreen::check(Conversation& c) {
  fileNameCheck(c);
  // The checks run even after a file name error, so that bad fields further down are marked in the
  // same reply.
  if (c.aid() == cics::aid::kPf5) runChecks(c, *errors_);
  show(c);
}

void SelectionScreen::retrieve(Conversation& c) {
  ErrorRule& errors = *errors_;
  errors.selectionValid = false;
  fileNameCheck(c);
  runChecks(c, errors);
  // Both tests are needed: browseStep can set selectionValid after an unsupported type was
  // refused, and then only the noted error holds the transfer back. The lines below run for an
  // accepted selection only.
  if (!errors.selectionValid || errors.noted()) show(c);

  // Saves the strings as they stand on the screen, quotes and X prefix included, because restore
  // shows them again.
  for (int n = 0; n < 3; ++n)
    c.commarea.setText(SessionCommarea::kSelectionText[n], withoutNulls(c.map.text(field::kString[n])));
  c.commarea.setNumber(SessionCommarea::kReturnReason, 0);
  beforeList(c);
  // resumed knows a return from the list by this tag. If the transfer fails it must be replaced,
  // or the next input would go to restore, which clears the map and loses what was typed.
  c.commarea.setText(SessionCommarea::kScreenTag, screen_tag::kRecordList);
  (void)c.tryTransfer(org_.recordList);
  c.map.setText(field::kMessage2, online::transferFailureText(org_.recordList, online::transfer_failures::kOnwardResumes));
  c.cursor = kDefaultCursor;
  c.commarea.setText(SessionCommarea::kScreenTag, org_.ownTag);
  c.commarea.setFlag(SessionCommarea::kTransferState, 'N');
  show(c);
}

// The screen as the user left it for the list: the selection typed, the file's figures,
// and why the list came back.
void SelectionScreen::restore(Conversation& c) {
  c.map.clear();
  for (int n = 0; n < 3; ++n) {
    const std::string_view start = c.commarea.text(SessionCommarea::kConditionStart[n]);
    // The checks refuse a typed start of zero, so 00000 stands for a condition without a start and
    // is shown as blank.
    c.map.setText(field::kStart[n], start == "00000" ? std::string() : zeroSuppressedShowingLast(start));
    c.map.setText(field::kString[n], c.commarea.text(SessionCommarea::kSelectionText[n]));
    c.map.setText(field::kOperator[n], c.commarea.text(SessionCommarea::kConditionOperator[n]));
  }
  c.map.setText(field::kFileName, c.commarea.text(SessionCommarea::kFileName));
  restoreStart(c);
  showAreaFigures(c);
  c.map.setText(field::kReadLimit, zeroSuppressedShowingLast(c.commarea.text(SessionCommarea::kReadLimit)));
  for (int n = 0; n < 2; ++n)
    c.map.setText(field::kConnector[n], c.commarea.text(SessionCommarea::kConditionConnector[n]));
  c.map.setText(field::kDatasetPath, c.commarea.text(SessionCommarea::kDatasetPath));
  c.cursor = kDefaultCursor;
  c.commarea.setText(SessionCommarea::kScreenTag, org_.ownTag);
  // Provisional: the return reason is still in the commarea, and prepare withdraws the
  // identification if that reason is a response condition.
  fileIdentified_ = true;
  show(c);
}

void SelectionScreen::fileNameCheck(Conversation& c) {
  ErrorRule& errors = *errors_;
  c.map.setText(field::kMessage1, "");
  c.map.setText(field::kMessage2, "");
  if (c.resp != cics::Resp::Normal) {
    const auto condition = online::respConditionText(org_.conditions, c.resp);
    const auto line = online::conditionLine(condition->text);
    c.map.setText(field::kMessage2, {line.data(), line.size()});
    conditionMessageExit(c);
  }
  fileIdentified_ = false;
  // A key without a function starts no lookup; the file remains identified if its name has not
  // changed.
  if (c.aid() != cics::aid::kPf1 && c.aid() != cics::aid::kPf5) {
    errors.note(online::kKeyNotDefinedText, kDefaultCursor);
    fileIdentified_ = c.map.text(field::kFileName) == c.commarea.text(SessionCommarea::kFileName);
    return;
  }
  if (isBlank(c.map.text(field::kFileName))) return errors.note(message::kEnterFileName, kDefaultCursor);

  cleanTyped(c, field::kFileName);
  const std::string name(c.map.text(field::kFileName));
  // Leaves before the lookup and before the name is stored, so the commarea keeps the previous
  // file name.
  if (!startFieldStep(c, errors)) return;

  if (!online::isFileDefined(c.cics, name)) {
    errors.fail(message::kUnknownFile, kDefaultCursor, {field::kFileName});
    blankFigures(c, org_.unknownFileBlanks);
  } else {
    fileTableStep(c, name);
    endOfFileTableStep(c);
    if (c.aid() != cics::aid::kPf1) c.cursor = kDefaultCursor;
  }
  // Reached for an undefined name too, but not when browseStep sends the screen or handOver
  // transfers, which is why handOver stores the name itself.
  c.commarea.setText(SessionCommarea::kFileName, name);
}

void SelectionScreen::fileTableStep(Conversation& c, std::string_view name) {
  ErrorRule& errors = *errors_;
  online::FileTableRecord entry;
  if (online::findFileEntry(c.cics, name, entry) != cics::Resp::Normal) {
    errors.failOnLine1(message::kSevereProblem, kDefaultCursor);
    // A read that landed on another entry still lets the browse say what it can of the
    // file; a read that found nothing at all ends the step.
    const bool landedElsewhere = !entry.isFileDefinition() || entry.text(online::FileTableEntry::kFileName) != name;
    if (landedElsewhere) browseStep(c, name);
    return;
  }
  const std::string_view path = entry.text(online::FileTableEntry::kDataSetName);
  const auto showPath = [&] {
    c.commarea.setText(SessionCommarea::kDatasetPath, path);
    c.map.setText(field::kDatasetPath, path);
  };
  const char type = entry.fileType();
  if (type == org_.acceptedType) {
    showPath();
    if (refuseFigures(c, entry)) return;
    // refuseFigures returned false, so fileFigures has a value to dereference here.
    acceptFigures(c, *online::fileFigures(entry));
    entryAccepted_ = true;
    showTaskFigures(c);
    c.map.setText(field::kMessage1, "");
    c.map.setText(field::kMessage2, "");
    // Drops an error noted earlier in this task along with its texts; the browse below can still
    // refuse the file.
    errors.clearNote();
    c.cursor = kDefaultCursor;
    errors.selectionValid = true;
    fileIdentified_ = true;
  } else if (type == org_.otherType) {
    // Comes back only if the figures are refused, and the browse below then still runs.
    handOver(c, name, entry);
  } else if (type == online::file_type::kEntrySequenced) {
    showPath();
    blankFigures(c, org_.figureFields);
    errors.fail(message::kUnsupportedType, kDefaultCursor, {field::kFileName});
  } else if (type == online::file_type::kPath) {
    // The path's figures are not the base file's: none are shown.
    showPath();
    blankFigures(c, org_.figureFields);
    const std::string text =
        std::string(message::kAccessBaseFile) + std::string(entry.text(online::FileTableEntry::kBaseClusterName));
    errors.fail(text, kDefaultCursor, {field::kFileName});
    // Skips the browse, so browseStep cannot set selectionValid for a path.
    return;
  }
  browseStep(c, name);
}

// Figures the programs cannot work with (a key outside the record, lengths past the
// buffers) are refused here rather than handed to the list.
bool SelectionScreen::refuseFigures(Conversation& c, const online::FileTableRecord& entry) {
  if (online::fileFigures(entry)) return false;
  blankFigures(c, org_.figureFields);
  errors_->fail(online::kUnsupportedFiguresText, kDefaultCursor, {field::kFileName});
  return true;
}

void SelectionScreen::handOver(Conversation& c, std::string_view name, const online::FileTableRecord& entry) {
  if (refuseFigures(c, entry)) return;
  c.commarea.setText(SessionCommarea::kFileName, name);
  // The other screen takes this tag for a first display and fills its fields from the commarea, so
  // name, figures and path must all be stored before the transfer.
  c.commarea.setText(SessionCommarea::kScreenTag, screen_tag::kFromMenu);
  online::setFileFigures(c.commarea, *online::fileFigures(entry));
  const std::string_view path = entry.text(online::FileTableEntry::kDataSetName);
  c.commarea.setText(SessionCommarea::kDatasetPath, path);
  c.map.setText(field::kDatasetPath, path);
  c.commarea.setFlag(SessionCommarea::kSessionMode, online::session_mode::kFiles);
  (void)c.tryTransfer(org_.otherScreen);
  c.map.setText(field::kMessage2, online::transferFailureText(org_.otherScreen, online::transfer_failures::kOnward));
  c.cursor = kDefaultCursor;
  c.commarea.setText(SessionCommarea::kScreenTag, org_.ownTag);
  show(c);
}

// Returns only when the browse succeeded; any other response leaves through conditionMessageExit.
void SelectionScreen::browseStep(Conversation& c, std::string_view name) {
  const cics::Resp resp = browseTest(c, trimmedName(name));
  if (resp == cics::Resp::Normal) {
    showTaskFigures(c);
    fileIdentified_ = true;
    errors_->selectionValid = true;
    return;
  }
  std::string text;
  if (resp == cics::Resp::InvReq || resp == cics::Resp::Illogic) text = org_.wrongFileText;
  if (resp == cics::Resp::NotOpen) text = message::kFileNotOpen;
  if (!text.empty()) {
    errors_->fail(text, kDefaultCursor, {field::kFileName});
    c.map.setText(field::kMessage2, text);  // the browse has the last word on the file
  } else {
    const auto line = online::conditionLine(online::respConditionText(org_.conditions, resp)->text);
    c.map.setText(field::kMessage2, {line.data(), line.size()});
  }
  conditionMessageExit(c);
}

// A condition the screen cannot go on from: the file counts as not identified and the
// screen goes out as it stands.
void SelectionScreen::conditionMessageExit(Conversation& c) {
  c.cursor = kDefaultCursor;
  fileIdentified_ = false;
  blankFigures(c, org_.figureFields);
  show(c);
}

void SelectionScreen::blankFigures(Conversation& c, std::span<const std::string_view> fields) {
  for (std::string_view f : fields) c.map.setText(f, "");
}

// True when the reason names a condition: the file then counts as not identified.
bool SelectionScreen::returnReasonStep(Conversation& c) {
  // A field that holds no number counts as 0, that is, no reason.
  const auto reason = c.commarea.number(SessionCommarea::kReturnReason).value_or(0);
  // Cleared as soon as it is read, so that the message appears on one screen only.
  c.commarea.setNumber(SessionCommarea::kReturnReason, 0);
  const auto say = [&](std::string_view text, int cursor, std::initializer_list<std::string_view> marked) {
    c.map.setText(field::kMessage2, text);
    for (std::string_view f : marked) c.map.setAttribute(f, kErrorAttribute);
    c.cursor = cursor;
  };
  switch (reason) {
    case 0: return false;
    case return_reason::kKeyConditionsEnded:
    case return_reason::kEndOfFile:
      say(message::kNoRecordsForConditions, kDefaultCursor, {field::kFileName});
      return false;
    case return_reason::kLimitReached:
      say(message::kNoRecordsForLimit, position::kReadLimit, {field::kReadLimit});
      return false;
    case return_reason::kFileEmpty: say(message::kFileEmpty, kDefaultCursor, {field::kFileName}); return false;
    case return_reason::kNoStartRecord:
      say(org_.noRecordsFromStart, position::kStartKey, {org_.startField});
      return false;
    case return_reason::kStringAsStartKey:
    case return_reason::kStringAsStartKey + 1:
    case return_reason::kStringAsStartKey + 2: {
      // Reason 61 gives n = 1: the second text, the cursor on the second string, and that
      // condition's three fields marked together with the start field.
      const int n = static_cast<int>(reason) - return_reason::kStringAsStartKey;
      say(message::kStringAsStartKey[n], position::kString[n],
          {org_.startField, field::kString[n], field::kOperator[n], field::kStart[n]});
      return false;
    }
    default: break;
  }
  c.map.setText(field::kMessage1, message::kErrorCondition);
  const auto condition = online::respConditionText(org_.conditions, static_cast<cics::Resp>(reason));
  const auto line = online::conditionLine(condition ? condition->text : std::string_view());
  say({line.data(), line.size()}, kDefaultCursor, {field::kFileName});
  return true;
}

// Runs before each send. The return reason comes first because it can withdraw the identification
// on which the attributes below depend.
void SelectionScreen::prepare(Conversation& c) {
  if (returnReasonStep(c)) {
    fileIdentified_ = false;
    blankFigures(c, org_.figureFields);
  }
  if (fileIdentified_) {
    for (std::string_view f : org_.figureLabels) c.map.setAttribute(f, 'Y');
    for (std::string_view f : org_.figureFields)
      if (c.map.attribute(f) != 'Y') c.map.setAttribute(f, '/');
  }
  // Must follow returnReasonStep, whose message it may blank. The flag is then reset so that it
  // acts on one screen only.
  if (c.commarea.flag(SessionCommarea::kAlternateIndexFlag) == '*') c.map.setText(field::kMessage2, "");
  c.commarea.setFlag(SessionCommarea::kAlternateIndexFlag, ' ');
  c.commarea.setNumber(SessionCommarea::kReturnReason, 0);
}

void SelectionScreen::show(Conversation& c) {
  prepare(c);
  c.sendAndContinue();
}

}  // namespace selection
