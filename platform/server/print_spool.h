// The spool of a printer terminal: every print task's output goes to a file of its own
// in <work>/spool, whether or not a printer session is connected, so that nothing printed
// is lost. A write with PRINT prints the page the writes so far have built; pages are
// separated by a form feed.
#pragma once

#include <filesystem>
#include <string>

#include "bms/screen.h"
#include "bms/stream.h"

namespace server {

class PrintJob {
 public:
  PrintJob(std::filesystem::path spoolDirectory, std::string termid);
  void write(const bms::Outbound& write);
  // Prints what is left unprinted as a last page and writes the file (when anything was
  // printed). Returns the file's path, or empty when the task printed nothing.
  std::filesystem::path finish();

 private:
  void printPage();

  std::filesystem::path directory_;
  std::string termid_;
  bms::Screen page_;
  bool unprinted_ = false;
  std::string pages_;
  int pageCount_ = 0;
};

}  // namespace server
