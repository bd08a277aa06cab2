/*
 * Moves a whole span over a stream socket, going on after partial transfers until nothing is left
 * or the call fails; an empty span succeeds at once.
 */
#include "eci/wire.h"

#include <sys/socket.h>

#include <cerrno>

namespace eci::wire {

bool sendAll(int fd, std::span<const char> bytes) {
  while (!bytes.empty()) {
    // With MSG_NOSIGNAL a closed peer gives false, not SIGPIPE.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(sent));
  }
  return true;
}

bool receiveAll(int fd, std::span<char> bytes) {
  while (!bytes.empty()) {
    const ssize_t got = ::recv(fd, bytes.data(), bytes.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace eci::wire
