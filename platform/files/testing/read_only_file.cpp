/*
 * Takes write access to a file away in the constructor and gives the owner's back in the
 * destructor, by permission bits or, for root, whom those bits do not stop, by an inode flag.
 */
#include "files/testing/read_only_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace files::testing {

namespace fs = std::filesystem;

ReadOnlyFile::ReadOnlyFile(fs::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (::geteuid() != 0) {
    fs::permissions(file_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    made_ = !ec;
  } else {
    made_ = immutable_ = setImmutable(true);
  }
}

ReadOnlyFile::~ReadOnlyFile() {
  if (!made_) return;
  if (immutable_) {
    (void)setImmutable(false);
  } else {
    std::error_code ec;
    fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add, ec);
  }
}

bool ReadOnlyFile::setImmutable(bool on) const {
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The flags are read first and written back with one bit changed, so that the file's other
  // attributes stay as they are.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace files::testing
