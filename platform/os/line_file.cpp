/*
 * Loads a regular file whole into memory, then hands out its lines by moving an offset through
 * that buffer. The descriptor is closed when openInput returns, so later changes to the file do
 * not show in the lines.
 */
#include "os/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "descriptor.h"

namespace os {

namespace {

constexpr char kEndOfFileMark = '\x1A';

}  // namespace

std::unique_ptr<LineFile> LineFile::openInput(const std::filesystem::path& path,
                                              std::uintmax_t maxBytes, Refusal* refusal) {
  auto refuse = [&](Refusal why) -> std::unique_ptr<LineFile> {
    if (refusal) *refusal = why;
    return nullptr;
  };
  // Not blocking: a pipe without a writer would otherwise hold the open.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || S_ISDIR(status.st_mode))
    return refuse(Refusal::NotFound);
  if (!S_ISREG(status.st_mode)) return refuse(Refusal::NotRegularFile);
  if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) return refuse(Refusal::TooLarge);

  // The file may grow while it is read: no more than maxBytes are taken.
  std::string contents;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    if (got < 0) return refuse(Refusal::NotFound);
    if (got == 0) break;
    // Checked before appending, so contents never exceeds maxBytes; a file of exactly maxBytes
    // still passes.
    if (contents.size() + static_cast<std::size_t>(got) > maxBytes) return refuse(Refusal::TooLarge);
    contents.append(buffer.data(), static_cast<std::size_t>(got));
  }
  // The constructor is private, which std::make_unique could not call.
  return std::unique_ptr<LineFile>(new LineFile(std::move(contents)));
}

std::optional<std::string> LineFile::readLine() {
  if (ended_ || next_ >= contents_.size()) return std::nullopt;
  std::size_t end = contents_.find('\n', next_);
  if (end == std::string::npos) end = contents_.size();
  std::string line = contents_.substr(next_, end - next_);
  // May point one past the end: for "A\r\nB" the offset goes 0, 3, 5, and the size test above then
  // ends the reading. "A\n" gives one line, with no empty one after it.
  next_ = end + 1;
  if (const auto mark = line.find(kEndOfFileMark); mark != std::string::npos) {
    ended_ = true;
    line.erase(mark);
    // Text before the mark still counts as a last line, but a mark at the start of a line yields
    // none.
    if (line.empty()) return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::vector<std::string> LineFile::readAll() {
  std::vector<std::string> lines;
  while (auto line = readLine()) lines.push_back(std::move(*line));
  return lines;
}

}  // namespace os
