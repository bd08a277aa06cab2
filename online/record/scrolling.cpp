/*
 * Works out where the next page of a record starts, from the page shown and either the cursor row
 * or the typed command. A blank command line sends control to the cursor rule, otherwise to the
 * command rule. Nothing is kept between calls: the result carries a start byte or a refusal with
 * its message, and the caller acts on it.
 */
#include "scrolling.h"

#include <algorithm>

#include "command_line.h"
#include "online/record_display.h"
#include "page.h"
#include "record_messages.h"

namespace recordview {
namespace {

constexpr int kFirstRecordRowFrom1 = kFirstRecordRow + 1;  // row 6
constexpr int kLastRecordRowFrom1 = kFirstRecordRow + kRecordLines;  // row 20

// Rounds down where plain division rounds toward zero. With 959 bytes and a 960-byte page, -1 / 64
// must give -1, or the last page would start at 65 instead of 1.
int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

ScrollStep startAt(int start) { return {.start = start}; }

ScrollStep cursorRelative(const ShownPage& page, bool forward, int row) {
  const int f = page.firstByte;
  const int l = page.lastByte;
  const int rowsPerLine = page.hex ? 3 : 1;
  // Must come before the range test: lastRow is a character row, so the last triple's digit rows
  // would otherwise fall outside it.
  if (page.hex && row > kFirstRecordRowFrom1 && row <= kLastRecordRowFrom1)
    row -= (row - kFirstRecordRowFrom1) % 3;  // a digit row counts as its character row
  const int lastRow = (l - f) / kLineBytes * rowsPerLine + kFirstRecordRowFrom1;
  const bool onTheLines = row >= kFirstRecordRowFrom1 && row <= lastRow;
  const int lineUnderCursor = (row - kFirstRecordRowFrom1) / rowsPerLine;  // from 0
  const int linesPerPage = kRecordLines / rowsPerLine;
  if (!forward) {
    // Puts the cursor's line at the bottom: from byte 961 with the cursor on row 8, 961 + (2 - 14)
    // * 64 = 193.
    const int start = onTheLines ? f + (lineUnderCursor - (linesPerPage - 1)) * kLineBytes
                                 : f - linesPerPage * kLineBytes;
    return startAt(std::max(start, 1));
  }
  if (!onTheLines) {
    if (l + 1 > page.readLength)
      return {.outcome = ScrollStep::Outcome::PastLastByte, .message = messages::kLastByteShown};
    return startAt(l + 1);
  }
  return startAt(f + lineUnderCursor * kLineBytes);
}

ScrollStep badAmount(std::string_view message) {
  return {.outcome = ScrollStep::Outcome::BadAmount, .message = message};
}

ScrollStep byCommand(const ShownPage& page, bool forward, std::string_view command) {
  ScrollStep step;
  if (isMaximumCommand(command)) {
    if (forward) {
      const int pageBytes = page.hex ? kHexPageBytes : kCharacterPageBytes;
      // A record shorter than a page has its last page at byte 1.
      const int m = floorDiv(page.readLength - pageBytes, kLineBytes) + 1;
      step.start = m <= 0 ? 1 : m * kLineBytes + 1;
    } else {
      step.start = 1;
    }
  } else {
    const auto number = online::commandFieldNumber(command);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return badAmount(messages::kCommandUnrecognized);
    // The min matters because substr throws when its start lies past the end.
    if (anyAboveBlank(command.substr(std::min<std::size_t>(5, command.size()))))
      return badAmount(messages::kCommandTooLong);
    const int lines = std::stoi(std::string(number.begin(), number.end()));
    if (forward) {
      step.start = page.firstByte + lines * kLineBytes;
      // Falls back to the line holding the last byte: 961 for 1000 bytes.
      if (step.start > page.readLength) step.start = kLineBytes * floorDiv(page.readLength - 1, kLineBytes) + 1;
    } else {
      step.start = std::max(page.firstByte - lines * kLineBytes, 1);
    }
  }
  // Reached only by accepted commands, so a refused one stays on the screen.
  step.commandTaken = true;
  return step;
}

}  // namespace

ScrollStep scrollStep(const ShownPage& page, bool forward, int cursorRow, std::string_view commandLine) {
  if (commandLineBlank(commandLine)) return cursorRelative(page, forward, cursorRow);
  return byCommand(page, forward, commandLine);
}

}  // namespace recordview
