/*
 * Finds a shared library by bare name along a list of directories and keeps it loaded as long as
 * its owner lives. The environment form of load hands LIBPATH to the other form, which takes the
 * list piece by piece and asks findLibraryFile for a match in each. The first match goes to
 * dlopen, and the handle passes to a Library object that closes it on destruction.
 */
#include "os/library_path.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace os {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, so the result does not depend on the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string findLibraryFile(std::string_view directory, std::string_view name) {
  const std::string wanted = std::string(name) + ".DLL";
  std::error_code ec;
  std::filesystem::directory_iterator it(std::filesystem::path(directory), ec);
  // A directory that cannot be opened counts as one without the library, so the search goes on to
  // the next.
  if (ec) return {};
  for (const auto& entry : it) {
    if (equalIgnoringCase(entry.path().filename().string(), wanted) &&
        entry.is_regular_file(ec))
      return entry.path().string();
  }
  return {};
}

std::unique_ptr<Library> Library::load(std::string_view name, std::string_view libpath,
                                       std::string& error) {
  // A name with a path in it would escape the search: the old OS took bare names only.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) {
    error = "library name " + std::string(name) + " is not a bare name";
    return nullptr;
  }
  std::size_t start = 0;
  // Empty pieces are skipped: "A;;B" gives A, an empty piece at 2, then B; start becomes 5, past
  // the size 4, and the loop ends.
  while (start <= libpath.size()) {
    std::size_t end = libpath.find_first_of(";:", start);
    if (end == std::string_view::npos) end = libpath.size();
    const std::string_view directory = libpath.substr(start, end - start);
    if (!directory.empty()) {
      const std::string file = findLibraryFile(directory, name);
      if (!file.empty()) {
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A file that is found but does not load ends the search; later directories are not tried.
        if (handle == nullptr) {
          error = dlerror();
          return nullptr;
        }
        return std::unique_ptr<Library>(new Library(handle, file));
      }
    }
    start = end + 1;
  }
  error = std::string(name) + ".DLL not found along LIBPATH";
  return nullptr;
}

std::unique_ptr<Library> Library::load(std::string_view name, std::string& error) {
  const char* libpath = std::getenv("LIBPATH");
  return load(name, libpath ? std::string_view(libpath) : std::string_view(), error);
}

// Pointers obtained from symbol() must not be used after this.
Library::~Library() { dlclose(handle_); }

void* Library::symbol(std::string_view entry) const {
  // The copy supplies the terminating zero that a string_view need not have.
  return dlsym(handle_, std::string(entry).c_str());
}

}  // namespace os
