// The pages of a print: a buffer of 72 lines of 131 characters, of which 66 are printed,
// sent as three printer maps of 22 lines. Every page starts with its header; a page is full
// once more than 55 lines are used, tested only between the lines of two fields.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cics/api.h"
#include "online/session_commarea.h"

namespace print {

inline constexpr int kBufferLines = 72;
inline constexpr int kPrintedLines = 66;
inline constexpr int kFullAfterLine = 55;

// What the header says of the record printed (none for a layout-only print).
struct PrintedRecord {
  char kind;                // 'K' by key, 'R' by relative record number
  std::uint32_t rrn = 0;    // 'R'
};

class PrintPages {
 public:
  PrintPages(cics::Api& cics, const online::SessionCommareaCopy& request, int pageFormat,
             std::optional<PrintedRecord> record);

  void startFirstPage();
  // A line of at most 131 characters (blank-padded). Lines past the buffer are dropped: a
  // field of many lines is broken by pageFullCheck between its chunks.
  void addLine(std::string_view line);
  void pageFullCheck();
  // The page out and the next one begun, whatever its fill.
  void pageBreak();
  // One blank line, the end line, and the last page out.
  void finish();
  int nextLine() const { return lineCounter_; }

 private:
  void header();
  void pageOut();
  void blankBuffer();

  cics::Api& cics_;
  const online::SessionCommareaCopy& request_;
  int pageFormat_;
  std::optional<PrintedRecord> record_;
  std::array<std::string, kBufferLines> buffer_;
  int lineCounter_ = 1;
  int pageCounter_ = 0;
};

}  // namespace print
