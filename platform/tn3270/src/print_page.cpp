/*
 * Builds up the paper of a printer session: writes are merged into a screen buffer, and lines come
 * out when a write asks for printing or when finish ends the job. extent_ holds how many rows from
 * the top are printed, and linesOnPage_ carries the place on the page from one print to the next.
 */
#include "tn3270/print_page.h"

#include <algorithm>

namespace tn3270 {

std::vector<ds::PrintLine> PrintPaper::write(const bms::Outbound& write) {
  buffer_.apply(write);
  if (write.erase) extent_ = 0;
  if (write.text) {
    const int columns = std::max(buffer_.columns(), 1);
    // Rounds up to whole rows: 100 characters at 80 columns give (100 + 79) / 80 = 2.
    const int rows = (static_cast<int>(write.text->size()) + columns - 1) / columns;
    extent_ = std::max(extent_, std::min(rows, buffer_.rows()));
  }
  // Fields may sit anywhere on the screen, so the full height is printed.
  if (!write.fields.empty()) extent_ = buffer_.rows();
  unprinted_ = true;
  if (!write.print) return {};
  return print();
}

std::vector<ds::PrintLine> PrintPaper::finish() {
  std::vector<ds::PrintLine> lines;
  // Prints what was written without a print request before the buffer is cleared for the next job.
  if (unprinted_) lines = print();
  buffer_ = bms::Screen();
  extent_ = 0;
  linesOnPage_ = 0;
  unprinted_ = false;
  return lines;
}

std::vector<ds::PrintLine> PrintPaper::print() {
  std::vector<ds::PrintLine> lines;
  for (int row = 0; row < extent_; ++row) {
    std::string text = buffer_.line(row);
    text.erase(text.find_last_not_of(' ') + 1);
    const bool newPage = linesOnPage_ == kLinesPerPage;
    if (newPage) linesOnPage_ = 0;
    ++linesOnPage_;
    lines.push_back({std::move(text), newPage});
  }
  unprinted_ = false;
  return lines;
}

std::string spoolText(std::span<const ds::PrintLine> lines) {
  std::string text;
  for (const ds::PrintLine& line : lines) {
    if (line.newPage) text.push_back('\f');
    text += line.text;
    text.push_back('\n');
  }
  return text;
}

}  // namespace tn3270
