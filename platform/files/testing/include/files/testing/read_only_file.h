// A file that this process may only read, as an operator's permissions would make it, for
// as long as the object lives: its write permission taken away, or, for a process that may
// write any file (root), its immutable flag set.
#pragma once

#include <filesystem>

namespace files::testing {

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::filesystem::path file);
  ~ReadOnlyFile();  // writable again, so that it can be changed and removed
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // False when the file system offers neither way.
  bool made() const { return made_; }

 private:
  bool setImmutable(bool on) const;

  std::filesystem::path file_;
  bool made_ = false;
  bool immutable_ = false;
};

}  // namespace files::testing
