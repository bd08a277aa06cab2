// PF5: the next field whose data name holds the typed text, from the field after the
// cursor; PF5 with an empty command line goes on with the last name.
#include <algorithm>

#include "layout_messages.h"
#include "layout_view.h"
#include "online/field_name_find.h"

namespace layoutview {

namespace {

using online::SessionCommarea;
using Record = formats::LayoutFieldRecord;
namespace text = online::find_text;

constexpr char kCommandInError = 'I';
constexpr char kDescriptionFound = 'Z';  // protected, bright, tagged
// A description starts in column 1 with two characters of level number and a blank, so the name
// begins in column 4.
constexpr int kNameColumn = 4;

}  // namespace

// kFindState carries the search from one task to the next: blank means go on from the cursor, 'B'
// that this search began at field 1, and 'X' that the last one ran out, so the next starts over.
void LayoutView::findFieldByName(online::Conversation& c) {
  const std::string name =
      online::findName(c.map.text(field::kCommand), c.commarea.text(SessionCommarea::kFindFieldName));
  c.cursor = kDefaultCursor;
  if (name.empty()) {
    c.setMessage(text::kEnterFieldName);
    return;
  }
  c.map.setText(field::kCommand, name);
  if (const std::string_view error = online::findNameError(name); !error.empty()) {
    c.map.setAttribute(field::kCommand, kCommandInError);
    c.setMessage(error);
    sendAndContinue(c);
  }
  // A new name drops an exhausted state, so it is looked for from the cursor and not from field 1.
  if (name != c.commarea.trimmed(SessionCommarea::kFindFieldName)) {
    c.commarea.setText(SessionCommarea::kFindFieldName, name);
    c.commarea.setFlag(SessionCommarea::kFindState, ' ');
  }

  const int first = figure(c, SessionCommarea::kFirstFieldNumber);
  const int last = figure(c, SessionCommarea::kLastFieldNumber);
  const int line = c.eib().eibcposn / bms::kColumns;  // from 0
  int start = first;
  // With fields 17 to 32 shown and the cursor on screen row 7, 7 - 5 + 17 is field 19 and the
  // search starts at 20. A cursor below the last field gives 33; one above the rows leaves 17.
  if (line >= kFirstFieldRow) start = std::min(line - kFirstFieldRow + first, last) + 1;
  if (c.commarea.flag(SessionCommarea::kFindState) != ' ') start = 1;
  if (start == 1) c.commarea.setFlag(SessionCommarea::kFindState, 'B');

  const auto stopped = [&](cics::Resp resp) {
    c.commarea.setFlag(SessionCommarea::kFindState, ' ');
    showCondition(c, resp);
    c.cursor = kDefaultCursor;
  };
  const cics::Resp startResp = readFieldRecord(c, start);
  // With the cursor on the layout's last field, no record has the number start. State 'X' makes
  // the next PF5 begin at field 1.
  if (startResp == cics::Resp::NotFnd || startResp == cics::Resp::EndFile) {
    c.commarea.setFlag(SessionCommarea::kFindState, 'X');
    c.setMessage(text::kSearchAfterLastField);
    c.cursor = c.eib().eibcposn;
    return;
  }
  if (startResp != cics::Resp::Normal) return stopped(startResp);

  while (fieldRecordOfThisLayout(c)) {
    if (online::fieldNameMatches(fieldRecord_, name)) {
      c.commarea.setFlag(SessionCommarea::kFindState, ' ');
      showFoundField(c, static_cast<int>(bytes::Area(fieldRecord_).number(Record::kSequenceNumber).value_or(0)));
      return;
    }
    (void)readNextFieldRecord(c);
  }
  // Normal here means the scan ran into another layout's record, NotFnd or EndFile that nothing
  // followed; other responses are failed reads.
  const cics::Resp endResp = fieldRecordResp_;
  if (endResp != cics::Resp::Normal && endResp != cics::Resp::NotFnd && endResp != cics::Resp::EndFile)
    return stopped(endResp);
  // Taken before the state becomes 'X' below; it decides whether the whole layout was searched or
  // just its end.
  const bool fromTheStart = c.commarea.flag(SessionCommarea::kFindState) != ' ';
  c.setMessage(fromTheStart ? text::kFieldNotFound : text::kEndOfDataNotFound);
  c.cursor = c.eib().eibcposn;
  c.commarea.setFlag(SessionCommarea::kFindState, 'X');
}

void LayoutView::showFoundField(online::Conversation& c, int sequenceNumber) {
  const int first = figure(c, SessionCommarea::kFirstFieldNumber);
  const int last = figure(c, SessionCommarea::kLastFieldNumber);
  int row = 0;
  if (sequenceNumber >= first && sequenceNumber <= last) {
    row = sequenceNumber - first;
  } else {
    c.commarea.setNumber(SessionCommarea::kFirstFieldNumber, sequenceNumber);
    // The form is inverted first, so that the toggle arrives back at the one in use.
    c.commarea.setFlag(SessionCommarea::kLayoutDisplayMode,
                       c.commarea.flag(SessionCommarea::kLayoutDisplayMode) == ' ' ? 'X' : ' ');
    toggleValueForm(c);
  }
  // Set after the page build, which clears the attributes of the rows.
  c.map.setAttribute(kDescriptionNames[static_cast<std::size_t>(row)], kDescriptionFound);
  c.cursor = bms::at(rowScreenRow(row), kNameColumn);
  c.setMessage(text::kFieldFound);
}

}  // namespace layoutview
