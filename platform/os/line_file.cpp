#include "os/line_file.h"

#include <system_error>

namespace os {

namespace {
constexpr char kEndOfFileMark = '\x1A';
}

std::unique_ptr<LineFile> LineFile::openInput(const std::filesystem::path& path) {
  std::error_code ec;
  // Anything but a directory: a pipe or a device reads as well as a file.
  if (!std::filesystem::exists(path, ec) || std::filesystem::is_directory(path, ec)) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  return std::unique_ptr<LineFile>(new LineFile(std::move(in)));
}

std::optional<std::string> LineFile::readLine() {
  if (ended_) return std::nullopt;
  std::string line;
  if (!std::getline(in_, line)) {
    ended_ = true;
    return std::nullopt;
  }
  if (const auto mark = line.find(kEndOfFileMark); mark != std::string::npos) {
    ended_ = true;
    line.erase(mark);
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
