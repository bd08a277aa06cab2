/*
 * Fits text to fixed-width lines, writes and empties the installer's files, and proves that a
 * directory takes files. Files are opened in binary, so each CR LF is written explicitly. A probe
 * goes through hostPath first and fails there when the path has no place on the host.
 */
#include "install/install_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "os/drive_settings.h"

namespace install {

std::string fitted(std::string_view text, std::size_t width) {
  std::string line(text.substr(0, std::min(text.size(), width)));
  line.resize(width, ' ');
  return line;
}

std::string_view firstWord(std::string_view text) { return text.substr(0, text.find(' ')); }

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << fitted(line) << "\r\n";
  // Closing flushes the buffer, so a write that fails only then still makes the result false.
  out.close();
  return !out.fail();
}

bool writeUnableToContinue(const std::filesystem::path& file) {
  return writeLines(file, {"@ECHO OFF", "ECHO      *  Unable to continue"});
}

void emptyFile(const std::filesystem::path& file) { std::ofstream(file, std::ios::binary | std::ios::trunc); }

std::optional<std::filesystem::path> hostPath(std::string_view oldPath) {
  return os::hostPathOf(os::drivesFromEnvironment(), oldPath, std::filesystem::current_path());
}

bool probeFile(std::string_view oldPath) {
  const auto path = hostPath(oldPath);
  if (!path) return false;
  // O_EXCL refuses a name already taken, so the unlink below removes only a file made here.
  const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return ::unlink(path->c_str()) == 0;
}

}  // namespace install
