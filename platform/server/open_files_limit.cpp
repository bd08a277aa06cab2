/*
 * Compares the soft descriptor limit with the number wanted and changes it at most once, handing
 * any shortfall back as text so that the caller decides whether to go on.
 */
#include "open_files_limit.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace server {

std::string raiseOpenFilesLimit(std::size_t needed) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("open files: limit unknown: ") + std::strerror(errno);
  const auto wanted = static_cast<rlim_t>(needed);
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return {};
  const bool allowed = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= wanted;
  const rlim_t was = limit.rlim_cur;
  // With a soft limit of 1024, a hard limit of 4096 and 10000 needed, this asks for 4096 and the
  // system's-limit message is returned.
  limit.rlim_cur = allowed ? wanted : limit.rlim_max;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
    return "open files: at most " + std::to_string(was) + ", " + std::to_string(needed) +
           " wanted, and the limit cannot be raised: " + std::strerror(errno);
  if (!allowed)
    return "open files: at most " + std::to_string(limit.rlim_cur) + " (the system's limit), " +
           std::to_string(needed) + " wanted: connections past it are refused";
  return {};
}

}  // namespace server
