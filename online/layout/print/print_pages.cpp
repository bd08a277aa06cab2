/*
 * Collects print lines in a page buffer and sends each full page to the printer as a row of maps.
 * The line counter names the next free line, counted from 1, and the page counter decides what the
 * header shows. The first page must be started before lines are added, since the header resets the
 * line counter. After that, lines are added, page checks or breaks send the buffer and begin anew,
 * and finishing sends what remains.
 */
#include "print_pages.h"

#include "online/screen_header.h"
#include "print_messages.h"
#include "printer_maps.h"

namespace print {

namespace {

using SC = online::SessionCommarea;

std::string blankLine() { return std::string(kPrintLineLength, ' '); }

// Columns from 1.
void put(std::string& line, int position, std::string_view text) {
  line.replace(static_cast<std::size_t>(position - 1), text.size(), text);
}

// `digits` digits of value, the leading zeros blanked (all blank for zero).
std::string suppressed(std::int64_t value, int digits) {
  std::string s = std::to_string(value);
  if (value <= 0) return std::string(static_cast<std::size_t>(digits), ' ');
  if (static_cast<int>(s.size()) > digits) s = s.substr(s.size() - static_cast<std::size_t>(digits));
  return std::string(static_cast<std::size_t>(digits) - s.size(), ' ') + s;
}

}  // namespace

// The request is held by reference and read again for every header, so it must outlive this
// object.
PrintPages::PrintPages(cics::Api& cics, const online::SessionCommareaCopy& request, int pageFormat,
                       std::optional<PrintedRecord> record)
    : cics_(cics), request_(request), pageFormat_(pageFormat), record_(record) {
  blankBuffer();
}

void PrintPages::blankBuffer() { buffer_.fill(blankLine()); }

void PrintPages::startFirstPage() {
  blankBuffer();
  pageCounter_ = 0;
  header();
}

void PrintPages::addLine(std::string_view line) {
  // The counter moves on even when a line is dropped, so page checks still see the true number of
  // lines.
  if (lineCounter_ <= kBufferLines) {
    std::string& target = buffer_[static_cast<std::size_t>(lineCounter_ - 1)];
    target = blankLine();
    target.replace(0, std::min(line.size(), target.size()), line.substr(0, std::min(line.size(), target.size())));
  }
  ++lineCounter_;
}

void PrintPages::pageFullCheck() {
  if (lineCounter_ > kFullAfterLine) pageBreak();
}

void PrintPages::pageBreak() {
  // The page must go out before the buffer is blanked. The page counter is left alone here, as the
  // header raises it.
  pageOut();
  blankBuffer();
  lineCounter_ = 1;
  header();
}

void PrintPages::header() {
  ++pageCounter_;
  const auto date = online::headerDate(cics_);
  std::string title = blankLine();
  put(title, 2, std::string_view(date.data(), 9));
  put(title, 53, messages::kTitle);
  put(title, 110, messages::kPage);
  // Two columns are kept for the number, so page 100 prints as 0.
  const int page = pageCounter_ % 100;
  put(title, 116, page < 10 ? " " + std::to_string(page) : std::to_string(page));
  std::string maker = blankLine();
  put(maker, 45, messages::kMaker);
  lineCounter_ = 1;
  addLine(title);
  addLine(maker);

  const bool firstPage = pageCounter_ == 1;
  if (record_ && firstPage) {
    std::string fileLine = blankLine();
    put(fileLine, 2, messages::kFile);
    put(fileLine, 8, request_.text(SC::kFileName));
    put(fileLine, 22, messages::kRecordLength);
    put(fileLine, 44, suppressed(request_.number(SC::kRecordLength).value_or(0), 5));
    put(fileLine, 49, messages::kBytes);
    addLine(fileLine);
  }
  std::string layoutLine = blankLine();
  put(layoutLine, 2, messages::kMap);
  put(layoutLine, 8, request_.text(SC::kLayoutName));
  if (record_ && firstPage && record_->kind == 'K') {
    const auto keyLength = request_.number(SC::kKeyLength);
    if (keyLength && *keyLength > 0) {
      put(layoutLine, 22, messages::kKeyStarts);
      put(layoutLine, 34, suppressed(request_.number(SC::kKeyPosition).value_or(0), 5));
      put(layoutLine, 42, messages::kKeyLength);
      // The two blanks and three digits fill five columns, as wide as the other figures in the
      // header.
      put(layoutLine, 50, "  " + suppressed(*keyLength, 3));
    }
  } else if (record_ && firstPage && record_->kind == 'R') {
    put(layoutLine, 22, messages::kRrn);
    put(layoutLine, 27, suppressed(record_->rrn, 5));
  }
  addLine(layoutLine);
  std::string heading = blankLine();
  put(heading, 72, messages::kStart);
  put(heading, 78, messages::kLength);
  addLine(heading);
}

void PrintPages::finish() {
  if (lineCounter_ > 1) {
    // Skipping a line is enough for a blank one, because the buffer was blanked when the page
    // began.
    ++lineCounter_;
    std::string end = blankLine();
    put(end, 49, messages::kEnd);
    addLine(end);
  }
  pageOut();
}

void PrintPages::pageOut() {
  // Any format code other than 12 prints with the format 11 maps.
  const bms::MapsetDef& mapset = pageFormat_ == 12 ? kFormat12 : kFormat11;
  const bms::MapDef& map = mapset.maps[0];
  for (int part = 0; part < kPrintedLines / kLinesPerMap; ++part) {
    bms::SymbolicMap symbolic(map);
    // Part 1 takes buffer entries 22 to 43. Format 12's two extra fields are not reached by this
    // loop and stay unset.
    for (int k = 0; k < kLinesPerMap; ++k)
      symbolic.setText(map.fields[static_cast<std::size_t>(k)].name,
                       buffer_[static_cast<std::size_t>(part * kLinesPerMap + k)]);
    (void)cics_.sendMap({.map = map.name, .mapset = mapset.name, .from = symbolic.bytes(),
                         .length = symbolic.size(), .erase = true, .print = true});
  }
}

}  // namespace print
