// PF5: the next field whose data name holds the typed text, from the field after the
// cursor; PF5 with an empty command line goes on with the last name.
#include <algorithm>

#include "layout_messages.h"
#include "layout_view.h"

namespace layoutview {

namespace {

using online::SessionCommarea;
using Record = formats::LayoutFieldRecord;

constexpr int kNameLength = 30;
constexpr char kCommandInError = 'I';
constexpr char kDescriptionFound = 'Z';  // protected, bright, tagged
constexpr int kNameColumn = 4;

bool letterClass(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == ' '; }

// CheckFindName: the message of the first character that breaks the rules, or empty.
std::string_view nameError(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char ch = name[i];
    std::string_view error;
    if (name.back() == '-') error = messages::kEndsWithHyphen;
    if (i > 0 && ch == '-' && name[i - 1] == '-') error = messages::kTwoHyphens;
    if (!(ch >= '0' && ch <= '9') && !letterClass(ch) && ch != '-') error = messages::kInvalidNameCharacter;
    if (!error.empty()) return error;
  }
  return {};
}

}  // namespace

void LayoutView::findFieldByName(online::Conversation& c) {
  const std::string_view commandField = c.map.text(field::kCommand);
  const bool commandBlank = commandField.find_first_not_of(std::string_view("\0 ", 2)) == std::string_view::npos;
  const std::string_view lastName = c.commarea.text(SessionCommarea::kFindFieldName);
  c.cursor = kDefaultCursor;
  if (commandBlank && lastName.find_first_not_of(' ') == std::string_view::npos) {
    c.setMessage(messages::kEnterFieldName);
    return;
  }
  std::string text(commandBlank ? lastName : commandField.substr(0, kNameLength));
  text.resize(kNameLength, ' ');
  std::replace(text.begin(), text.end(), '\0', ' ');
  const auto f = text.find_first_not_of(' ');
  const auto e = text.find_last_not_of(' ');
  const std::string name = text.substr(f, e - f + 1);
  c.map.setText(field::kCommand, name);
  if (const std::string_view error = nameError(name); !error.empty()) {
    c.map.setAttribute(field::kCommand, kCommandInError);
    c.setMessage(error);
    sendAndContinue(c);
  }
  if (name != c.commarea.trimmed(SessionCommarea::kFindFieldName)) {
    c.commarea.setText(SessionCommarea::kFindFieldName, name);
    c.commarea.setFlag(SessionCommarea::kFindState, ' ');
  }

  const int first = figure(c, SessionCommarea::kFirstFieldNumber);
  const int last = figure(c, SessionCommarea::kLastFieldNumber);
  const int line = c.eib().eibcposn / bms::kColumns;  // from 0
  int start = first;
  if (line >= kFirstFieldRow) start = std::min(line - kFirstFieldRow + first, last) + 1;
  if (c.commarea.flag(SessionCommarea::kFindState) != ' ') start = 1;
  if (start == 1) c.commarea.setFlag(SessionCommarea::kFindState, 'B');

  const auto stopped = [&](cics::Resp resp) {
    c.commarea.setFlag(SessionCommarea::kFindState, ' ');
    showCondition(c, resp);
    c.cursor = kDefaultCursor;
  };
  const cics::Resp startResp = readFieldRecord(c, start);
  if (startResp == cics::Resp::NotFnd || startResp == cics::Resp::EndFile) {
    c.commarea.setFlag(SessionCommarea::kFindState, 'X');
    c.setMessage(messages::kSearchAfterLastField);
    c.cursor = c.eib().eibcposn;
    return;
  }
  if (startResp != cics::Resp::Normal) return stopped(startResp);

  while (fieldRecordOfThisLayout(c)) {
    const bytes::Area area(fieldRecord_);
    const std::size_t significant =
        std::min<std::size_t>(static_cast<std::size_t>(area.number(Record::kNameLength).value_or(0)), kNameLength);
    if (area.text(Record::kDataName).substr(0, significant).find(name) != std::string_view::npos) {
      c.commarea.setFlag(SessionCommarea::kFindState, ' ');
      showFoundField(c, static_cast<int>(area.number(Record::kSequenceNumber).value_or(0)));
      return;
    }
    (void)readNextFieldRecord(c);
  }
  const cics::Resp endResp = fieldRecordResp_;
  if (endResp != cics::Resp::Normal && endResp != cics::Resp::NotFnd && endResp != cics::Resp::EndFile)
    return stopped(endResp);
  const bool fromTheStart = c.commarea.flag(SessionCommarea::kFindState) != ' ';
  c.setMessage(fromTheStart ? messages::kFieldNotFound : messages::kEndOfDataNotFound);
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
    c.commarea.setFlag(SessionCommarea::kLayoutDisplayMode,
                       c.commarea.flag(SessionCommarea::kLayoutDisplayMode) == ' ' ? 'X' : ' ');
    toggleValueForm(c);
  }
  c.map.setAttribute(kDescriptionNames[static_cast<std::size_t>(row)], kDescriptionFound);
  c.cursor = bms::at(rowScreenRow(row), kNameColumn);
  c.setMessage(messages::kFieldFound);
}

}  // namespace layoutview
