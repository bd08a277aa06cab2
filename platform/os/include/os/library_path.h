// Loading a library by name the way the old OS did: the name without a path, looked up as
// <NAME>.DLL in each directory of LIBPATH in turn, the file name matched without regard
// to case. LIBPATH lists directories separated by ';' (as the old OS wrote it) or ':'.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace os {

class Library {
 public:
  // The library found first along `libpath`; nullptr, with `error` set, when there is none
  // or it cannot be loaded.
  static std::unique_ptr<Library> load(std::string_view name, std::string_view libpath,
                                       std::string& error);
  // The same along the LIBPATH environment variable.
  static std::unique_ptr<Library> load(std::string_view name, std::string& error);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The exported entry of that name, or nullptr.
  void* symbol(std::string_view entry) const;
  const std::string& path() const { return path_; }

 private:
  Library(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
};

// The file <name>.DLL in `directory`, matched without regard to case; empty when absent.
std::string findLibraryFile(std::string_view directory, std::string_view name);

}  // namespace os
