// The spool of a printer terminal: every print task's output goes to a file of its own
// in <work>/spool, whether or not a printer session is connected, so that nothing printed
// is lost. The lines and pages are the printer's paper (66 lines a page, a form feed
// between pages), the same that a connected printer session prints.
#pragma once

#include <filesystem>
#include <string>

#include "bms/stream.h"
#include "tn3270/print_page.h"

namespace server {

class PrintJob {
 public:
  PrintJob(std::filesystem::path spoolDirectory, std::string termid);
  void write(const bms::Outbound& write);
  // Prints what is left unprinted as a last page and writes the file (when anything was
  // printed): its path, or why it could not be written; neither when nothing was printed.
  struct Spooled {
    std::filesystem::path file;
    std::string error;
  };
  Spooled finish();

 private:
  void add(const std::vector<tn3270::ds::PrintLine>& lines);

  std::filesystem::path directory_;
  std::string termid_;
  tn3270::PrintPaper paper_;
  std::string pages_;
  bool printed_ = false;
};

}  // namespace server
