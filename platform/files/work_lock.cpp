/*
 * Takes the work directory by locking a file in it without waiting, and then writes the process id
 * there. The lock lasts as long as the descriptor is open, so closing it in the destructor is the
 * release. Close-on-exec keeps programs the server starts from holding it on.
 */
#include "work_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/file_control.h"

namespace files {

WorkDirectoryLock::WorkDirectoryLock(const std::filesystem::path& workDirectory) {
  std::filesystem::create_directories(workDirectory);
  const std::filesystem::path file = workDirectory / kWorkDirectoryLockName;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, since the calls below may overwrite errno.
    const int error = errno;
    char holder[32] = {};
    const ssize_t got = ::pread(fd_, holder, sizeof holder - 1, 0);
    ::close(fd_);
    fd_ = -1;
    if (error != EWOULDBLOCK)
      throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(error));
    std::string who = got > 0 ? std::string(holder, static_cast<std::size_t>(got)) : std::string();
    who.erase(who.find_last_not_of("\n ") + 1);
    throw WorkDirectoryInUse("work directory " + workDirectory.string() + " is in use by another server" +
                             (who.empty() ? std::string() : " (process " + who + ")"));
  }
  // Written only once the lock is held, so a process that loses the race never wipes the holder's
  // id.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
    // The lock is held all the same; only the message another server would give is poorer.
  }
}

WorkDirectoryLock::~WorkDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace files
