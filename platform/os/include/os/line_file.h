// Line-sequential files as the old OS wrote them: text lines ended by CR LF (or LF alone),
// the file ended by its last byte or by a Ctrl-Z (X'1A') that editors of that time appended.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os {

class LineFile {
 public:
  // Opened for input; nullptr when the path names nothing readable, or a directory.
  static std::unique_ptr<LineFile> openInput(const std::filesystem::path& path);

  // The next line without its line end; nullopt at the end of the file.
  std::optional<std::string> readLine();
  // Every line still to be read.
  std::vector<std::string> readAll();

 private:
  explicit LineFile(std::ifstream in) : in_(std::move(in)) {}
  std::ifstream in_;
  bool ended_ = false;
};

}  // namespace os
