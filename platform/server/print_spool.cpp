#include "print_spool.h"

#include <atomic>
#include <cstdio>
#include <fstream>

namespace server {

namespace {
std::string withoutTrailingBlanks(const std::string& line) {
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// <termid>-<process start sequence>.txt, never overwriting a file already there.
std::filesystem::path freshFile(const std::filesystem::path& directory, const std::string& termid) {
  static std::atomic<unsigned> sequence{0};
  for (;;) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%06u.txt", termid.c_str(), ++sequence);
    std::filesystem::path path = directory / name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return path;
  }
}
}  // namespace

PrintJob::PrintJob(std::filesystem::path spoolDirectory, std::string termid)
    : directory_(std::move(spoolDirectory)), termid_(std::move(termid)) {}

void PrintJob::write(const bms::Outbound& write) {
  page_.apply(write);
  unprinted_ = true;
  if (write.print) printPage();
}

void PrintJob::printPage() {
  std::string page;
  int lastNonEmpty = -1;
  std::vector<std::string> lines;
  for (int row = 0; row < page_.rows(); ++row) {
    lines.push_back(withoutTrailingBlanks(page_.line(row)));
    if (!lines.back().empty()) lastNonEmpty = row;
  }
  for (int row = 0; row <= lastNonEmpty; ++row) page += lines[static_cast<std::size_t>(row)] + '\n';
  if (pageCount_++ > 0) pages_ += '\f';
  pages_ += page;
  unprinted_ = false;
}

std::filesystem::path PrintJob::finish() {
  if (unprinted_) printPage();
  if (pageCount_ == 0) return {};
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  const std::filesystem::path path = freshFile(directory_, termid_);
  std::ofstream out(path, std::ios::binary);
  out << pages_;
  out.close();
  if (!out) return {};
  return path;
}

}  // namespace server
