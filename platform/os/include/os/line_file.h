// Line-sequential files as the old OS wrote them: text lines ended by CR LF (or LF alone),
// the file ended by its last byte or by a Ctrl-Z (X'1A') that editors of that time appended.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os {

class LineFile {
 public:
  enum class Refusal { NotFound, NotRegularFile, TooLarge };
  static constexpr std::uintmax_t kNoLimit = std::numeric_limits<std::uintmax_t>::max();

  // Opened for input and read whole; nullptr when the path names nothing readable or a
  // directory, anything but a regular file (a pipe, a device), or a file of more than
  // maxBytes; then `refusal`, when given, says which. A pipe or a device is never opened
  // for reading, so nothing waits on it or reads it without end.
  static std::unique_ptr<LineFile> openInput(const std::filesystem::path& path,
                                             std::uintmax_t maxBytes = kNoLimit,
                                             Refusal* refusal = nullptr);

  // The next line without its line end; nullopt at the end of the file.
  std::optional<std::string> readLine();
  // Every line still to be read.
  std::vector<std::string> readAll();

 private:
  explicit LineFile(std::string contents) : contents_(std::move(contents)) {}
  std::string contents_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

}  // namespace os
