/*
 * Acts as a print terminal: a write is laid out as lines, appended to a spool file and, if a
 * client is attached as sink, sent to it as a 3270 print record. The first write opens the spool
 * file, and taskStarted, taskEnded or the destructor closes it, so a task's output gets a file to
 * itself. Methods called from outside lock mutex_ for their whole run; openSpoolFile and
 * closeSpoolFile expect it to be held.
 */
#include "tn3270/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

namespace tn3270 {
namespace {

std::string trimmed(std::string line) {
  const std::size_t end = line.find_last_not_of(' ');
  // An all-blank line has no last non-blank character and becomes empty.
  line.resize(end == std::string::npos ? 0 : end + 1);
  return line;
}

std::string spoolStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

}  // namespace

std::vector<std::string> printedLines(const bms::Outbound& write) {
  const int columns = std::max(write.columns, 1);
  std::vector<std::string> lines;
  // Text takes precedence: when it is present, fields are not looked at. Cut every 80 columns, 200
  // characters make lines of 80, 80 and 40, and empty text makes none.
  if (write.text) {
    const std::string& text = *write.text;
    for (std::size_t start = 0; start < text.size(); start += static_cast<std::size_t>(columns))
      lines.push_back(text.substr(start, static_cast<std::size_t>(columns)));
  } else {
    const int size = columns * std::max(write.rows, 0);
    std::string page(static_cast<std::size_t>(size), ' ');
    for (const bms::OutField& field : write.fields) {
      for (std::size_t i = 0; i < field.data.size(); ++i) {
        const int at = field.position + 1 + static_cast<int>(i);
        // A character before the page is skipped because later ones may still land on it; past the
        // end, all that follow are outside too.
        if (at < 0) continue;
        if (at >= size) break;
        page[static_cast<std::size_t>(at)] = field.data[i];
      }
    }
    for (int row = 0; row < write.rows; ++row)
      lines.push_back(page.substr(static_cast<std::size_t>(row * columns),
                                  static_cast<std::size_t>(columns)));
  }
  for (std::string& line : lines) {
    // Nulls turn into blanks before trimming, so those at the end of a line disappear with it.
    for (char& c : line)
      if (c == '\0') c = ' ';
    line = trimmed(std::move(line));
  }
  return lines;
}

PrinterTerminal::PrinterTerminal(std::string name, std::filesystem::path spoolDirectory)
    : name_(std::move(name)), spoolDirectory_(std::move(spoolDirectory)) {
  std::filesystem::create_directories(spoolDirectory_);
}

PrinterTerminal::~PrinterTerminal() {
  std::lock_guard lock(mutex_);
  closeSpoolFile();
}

void PrinterTerminal::send(const bms::Outbound& write) {
  std::lock_guard lock(mutex_);
  // After a failed open spool_ is still null, so the next write tries again while the lines keep
  // going to the sink.
  if (spool_ == nullptr) openSpoolFile();
  std::vector<ds::PrintLine> lines;
  for (std::string& text : printedLines(write)) {
    // The page length is the printer's: every 66 lines the paper moves to a new sheet.
    const bool newPage = linesOnPage_ == kLinesPerPage;
    // The count carries over from one write to the next within a task: with 66 lines already on
    // the sheet, the next one gets the form feed and the count restarts at 1.
    if (newPage) linesOnPage_ = 0;
    ++linesOnPage_;
    if (spool_ != nullptr) {
      if (newPage) std::fputc('\f', spool_);
      std::fputs(text.c_str(), spool_);
      std::fputc('\n', spool_);
    }
    // The text is moved away last, after the spool file has used it.
    lines.push_back({std::move(text), newPage});
  }
  if (spool_ != nullptr) std::fflush(spool_);
  printedAny_ = true;
  // Sent with mutex_ held, so records reach the sink in the order of the writes.
  if (sink_) sink_->sendRecord(ds::encodePrint(lines));
}

void PrinterTerminal::taskStarted() {
  std::lock_guard lock(mutex_);
  // Output written before the task began stays in its own file.
  closeSpoolFile();
  linesOnPage_ = 0;
  printedAny_ = false;
}

void PrinterTerminal::taskEnded() {
  std::lock_guard lock(mutex_);
  closeSpoolFile();
  // The end-of-job mark goes out just for a task that printed, after its spool file has been
  // synced and closed.
  if (printedAny_ && sink_) sink_->sendEndOfJob();
  printedAny_ = false;
  linesOnPage_ = 0;
}

bool PrinterTerminal::attach(std::shared_ptr<PrinterSink> sink) {
  std::lock_guard lock(mutex_);
  // One sink at a time: a second client is refused until the first detaches.
  if (sink_) return false;
  sink_ = std::move(sink);
  return true;
}

void PrinterTerminal::detach(const PrinterSink* sink) {
  std::lock_guard lock(mutex_);
  // The comparison keeps a late detach by an earlier client from removing the one attached since.
  if (sink_.get() == sink) sink_.reset();
}

bool PrinterTerminal::attached() const {
  std::lock_guard lock(mutex_);
  return sink_ != nullptr;
}

std::vector<std::filesystem::path> PrinterTerminal::spoolFiles() const {
  std::lock_guard lock(mutex_);
  return written_;
}

void PrinterTerminal::openSpoolFile() {
  static std::atomic<unsigned> counter{0};
  const std::string stamp = spoolStamp();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path path =
        spoolDirectory_ / (name_ + "-" + stamp + "-" + std::to_string(++counter) + ".txt");
    // The counter is shared by all printers in the process, but a file from an earlier run can
    // bear the same stamp and number. O_EXCL refuses to overwrite it, and the loop tries the next
    // number.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    spool_ = fdopen(fd, "w");
    written_.push_back(path);
    return;
  }
  std::cerr << "printer " << name_ << ": cannot open a spool file in " << spoolDirectory_
            << ": " << std::strerror(errno) << "\n";
}

void PrinterTerminal::closeSpoolFile() {
  if (spool_ == nullptr) return;
  std::fflush(spool_);
  // fflush moves the stdio buffer to the system and fsync then to the disk; the other way round
  // the last lines could be missed.
  fsync(fileno(spool_));
  std::fclose(spool_);
  spool_ = nullptr;
}

}  // namespace tn3270
