// The paper of a 3270 printer: what a print task writes to its printer terminal, as
// printed lines, 66 to a page.
//
// Writes fill the printer's buffer; a write that starts the printer prints the buffer
// where the last print ended. A map prints all its rows (its blank lines space the page:
// the print transaction sends a page as three maps of 22 lines); text prints the lines it
// fills. The spool file and a connected printer session are both fed from here, so they
// hold the same pages.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "bms/screen.h"
#include "tn3270/datastream.h"

namespace tn3270 {

inline constexpr int kLinesPerPage = 66;

class PrintPaper {
 public:
  // The lines printed by this write (none unless it starts the printer). The first line
  // of each sheet after the first is marked newPage.
  std::vector<ds::PrintLine> write(const bms::Outbound& write);
  // The end of the print task: what is left unprinted in the buffer is printed; the next
  // task starts on a fresh sheet with an empty buffer.
  std::vector<ds::PrintLine> finish();

 private:
  std::vector<ds::PrintLine> print();

  bms::Screen buffer_;
  int extent_ = 0;  // rows of the buffer that print
  bool unprinted_ = false;
  int linesOnPage_ = 0;
};

// The spool file's text of printed lines: one per line, a form feed before each new sheet.
std::string spoolText(std::span<const ds::PrintLine> lines);

}  // namespace tn3270
