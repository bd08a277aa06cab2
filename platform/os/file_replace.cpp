/*
 * Copies a regular file into a uniquely named temporary in the target's directory, then renames
 * that over the target and flushes the directory. Contents, permission bits and flush must all
 * succeed before the rename, so the target's name never leads to a partial copy. Failures travel
 * through errno into the caller's error_code.
 */
#include "os/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "descriptor.h"

namespace os {
namespace {

bool copyContents(int from, int to) {
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    // A write may take fewer bytes than offered: with 65536 read and 40000 written, the next pass
    // offers the remaining 25536 from offset 40000.
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = ::write(to, buffer.data() + written, static_cast<std::size_t>(got - written));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return false;
      written += put;
    }
  }
}

}  // namespace

bool copyReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  auto failed = [&ec]() {
    ec = std::error_code(errno, std::generic_category());
    return false;
  };
  const Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (source.get() < 0 || ::fstat(source.get(), &status) != 0) return failed();
  if (!S_ISREG(status.st_mode)) {
    // No system call failed here, so errno is set by hand for failed() to pick up.
    errno = EINVAL;
    return failed();
  }
  // A name of its own beside the target, created exclusively: nothing that exists is
  // touched, and the rename stays within one file system.
  std::string temporary = (to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string();
  Descriptor copy(::mkostemp(temporary.data(), O_CLOEXEC));
  if (copy.get() < 0) return failed();
  const bool written = copyContents(source.get(), copy.get()) &&
                       ::fchmod(copy.get(), status.st_mode & 07777) == 0 && ::fsync(copy.get()) == 0;
  // Closing comes before the rename because close can still report a write error; the short
  // circuit then leaves the target alone.
  if (!written || !copy.close() || ::rename(temporary.c_str(), to.c_str()) != 0) {
    // unlink may overwrite errno, which must still name the first failure.
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return failed();
  }
  // The rename itself on disk too.
  const std::filesystem::path directory = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
  const Descriptor parent(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.get() < 0 || ::fsync(parent.get()) != 0) return failed();
  ec.clear();
  return true;
}

}  // namespace os
