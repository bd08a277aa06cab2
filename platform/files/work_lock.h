// The work directory taken for one server: an exclusive lock on <work>/server.lock, held
// for as long as the object lives (and let go by the system when the process dies, however
// it dies). The lock file holds the process id of its holder, for the message another
// process gets.
#pragma once

#include <filesystem>

namespace files {

class WorkDirectoryLock {
 public:
  // Takes the lock, creating the work directory and the lock file when they are missing.
  // Throws WorkDirectoryInUse when another holds it, std::runtime_error when it cannot be
  // taken at all; in both cases nothing else in the directory has been touched.
  explicit WorkDirectoryLock(const std::filesystem::path& workDirectory);
  ~WorkDirectoryLock();
  WorkDirectoryLock(const WorkDirectoryLock&) = delete;
  WorkDirectoryLock& operator=(const WorkDirectoryLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace files
