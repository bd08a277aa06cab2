// A printer terminal (`RPRN`): always defined in the server, whether or not a printer
// session is connected.
//
// What a print task sends is laid out as printed lines, 66 to a page. Every task's output
// goes to its own spool file (a form feed between pages) so that no print is lost; when a
// TN3270E printer session is attached under the terminal's name, the same lines go to it
// as 3270 print records, followed by an end of job when the task ends.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/terminal.h"
#include "tn3270/datastream.h"
#include "tn3270/session.h"

namespace tn3270 {

inline constexpr int kLinesPerPage = 66;

// The printed lines of one write: a map's rows (all of them: blank lines space the page),
// or the lines that SEND TEXT fills. Trailing blanks are dropped.
std::vector<std::string> printedLines(const bms::Outbound& write);

class PrinterTerminal : public server::TerminalDevice {
 public:
  PrinterTerminal(std::string name, std::filesystem::path spoolDirectory);
  ~PrinterTerminal() override;

  const std::string& name() const { return name_; }
  bool isPrinter() const override { return true; }

  void send(const bms::Outbound& write) override;
  void taskStarted() override;
  void taskEnded() override;

  // A printer session under this name; false when one is attached already.
  bool attach(std::shared_ptr<PrinterSink> sink);
  void detach(const PrinterSink* sink);
  bool attached() const;

  // Spool files written so far, oldest first.
  std::vector<std::filesystem::path> spoolFiles() const;

 private:
  void openSpoolFile();
  void closeSpoolFile();

  const std::string name_;
  const std::filesystem::path spoolDirectory_;
  mutable std::mutex mutex_;
  std::shared_ptr<PrinterSink> sink_;
  std::FILE* spool_ = nullptr;
  std::vector<std::filesystem::path> written_;
  int linesOnPage_ = 0;
  bool printedAny_ = false;
};

}  // namespace tn3270
