/*
 * Gathers the output of one print job in memory and writes it to a spool file of its own. Each
 * write goes through the paper model, and the lines it gives back are appended as text; finish
 * takes the paper's remainder and only then touches the disk.
 */
#include "print_spool.h"

#include <atomic>
#include <cstdio>
#include <fstream>

namespace server {

namespace {
// <termid>-<process start sequence>.txt, never overwriting a file already there.
std::filesystem::path freshFile(const std::filesystem::path& directory, const std::string& termid) {
  // Atomic because jobs may finish on several threads. It restarts with the process, so the
  // existence check steps past files of earlier runs.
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

void PrintJob::write(const bms::Outbound& write) { add(paper_.write(write)); }

void PrintJob::add(const std::vector<tn3270::ds::PrintLine>& lines) {
  if (lines.empty()) return;
  pages_ += tn3270::spoolText(lines);
  printed_ = true;
}

PrintJob::Spooled PrintJob::finish() {
  add(paper_.finish());
  if (!printed_) return {};
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  const std::filesystem::path path = freshFile(directory_, termid_);
  std::ofstream out(path, std::ios::binary);
  out << pages_;
  // Closing flushes the buffer, so a late write error shows in the test below.
  out.close();
  if (!out) return {{}, "cannot write " + path.string()};
  return {path, {}};
}

}  // namespace server
