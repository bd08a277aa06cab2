// PF5: a new argument from the command line, or the last one repeated from the cursor. The
// argument and the state of the search live in the SessionCommarea, so that pressing PF5
// again without moving the cursor finds the next occurrence, and once more after the end of
// the record starts again at byte 1.
#include <algorithm>

#include "command_line.h"
#include "find.h"
#include "record_maps.h"
#include "record_messages.h"
#include "record_view.h"

namespace recordview {

void RecordView::findRequest() {
  if (anyAboveBlank(commandLine())) return parseAndFind();
  if (anyAboveBlank(c_->commarea.text(SC::kFindArgument))) return repeatFind();
  setMessage(messages::kNoSearchArgument);
  c_->cursor = kCommandPosition;
}

void RecordView::parseAndFind() {
  const int cursor = c_->eib().eibcposn;
  put(SC::kFindRequestCursor, cursor);
  const std::string command = commandLine();
  const ParsedFind parsed = parseFindArgument(command);
  // A refused line leaves the stored argument, in its own form, for the next repeat.
  switch (parsed.outcome) {
    case ParsedFind::Outcome::InvalidHexDigit:
      setMessage(messages::kInvalidHexSymbol);
      brightCommandLine();
      send(kCommandPosition - 1 + parsed.invalidPosition);
    case ParsedFind::Outcome::Unrecognized:
      setMessage(messages::kArgumentUnrecognized);
      brightCommandLine();
      send(kCommandPosition);
    case ParsedFind::Outcome::Argument:
      break;
  }
  c_->commarea.setText(SC::kFindArgument, parsed.argument.digits);
  put(SC::kFindDigitCount, static_cast<std::int64_t>(parsed.argument.digits.size()));
  setFlag(SC::kFindHexFlag, parsed.argument.hex ? 'Y' : ' ');
  c_->commarea.setText(SC::kFindInput, command);
  setCommandLine("");
  setFlag(SC::kFindMatchState, ' ');
  searchAndShow(findStartByte(cursor, {firstByteShown(), lastByteShown(), recordLength(), hexMode()}), false);
}

void RecordView::repeatFind() {
  const int cursor = c_->eib().eibcposn;
  put(SC::kFindRequestCursor, cursor);
  // The last repeat reached the end and the cursor was left there: round to byte 1.
  const bool fromTheTop = flag(SC::kFindBottomFlag) == 'N' && cursor == num(SC::kFindCursorPosition);
  searchAndShow(fromTheTop ? 1 : findStartByte(cursor, {firstByteShown(), lastByteShown(), recordLength(), hexMode()}),
                true);
}

void RecordView::searchAndShow(int startByte, bool repeat) {
  rereadRecord(kCommandPosition);
  const int cursor = c_->eib().eibcposn;
  const auto digitCount = static_cast<std::size_t>(std::clamp<std::int64_t>(num(SC::kFindDigitCount), 0, SC::kFindArgument.width));
  const FindArgument argument{std::string(c_->commarea.text(SC::kFindArgument).substr(0, digitCount)),
                              flag(SC::kFindHexFlag) == 'Y'};
  // A match under the cursor is the one the last search stopped on, unless the user moved
  // the cursor back before it or another key came between.
  const char matchState = flag(SC::kFindMatchState);
  const bool acceptAtStart = num(SC::kFindCursorPosition) > cursor || matchState == ' ' || matchState == 'X';
  const auto match = searchRecord(record_, readLength_, argument, startByte, acceptAtStart);

  if (!match) {
    c_->cursor = cursor;
    if (!repeat) {
      setFlag(SC::kFindBottomFlag, 'N');
      return setMessage(messages::kBottomOfData);
    }
    setFlag(SC::kFindMatchState, 'X');
    put(SC::kFindCursorPosition, cursor);
    if (flag(SC::kFindBottomFlag) == 'N') return setMessage(messages::kArgumentNotFound);
    setFlag(SC::kFindBottomFlag, 'N');
    return setMessage(messages::kBottomOfData);
  }
  setFlag(SC::kFindBottomFlag, 'Y');
  setFlag(SC::kFindMatchState, 'Y');
  setMessage(findMatchMessage(c_->commarea.text(SC::kFindInput), match->byte));
  const MatchShown shown =
      showFindMatch(*match, {firstByteShown(), lastByteShown(), recordLength(), hexMode()}, argument.hex);
  if (shown.newPageStart) buildPageAt(*shown.newPageStart);
  put(SC::kFindCursorPosition, shown.cursor);
  c_->cursor = shown.cursor;
}

}  // namespace recordview
