/*
 * Steps a key to its successor in place, carrying from the last byte to the left.
 */
#include "bytes/key.h"

#include <algorithm>

namespace bytes {

bool keySuccessor(std::span<char> key) {
  // An empty key also ends here, since all_of is true for no bytes.
  if (std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) == 0xFF; }))
    return false;
  for (auto it = key.rbegin(); it != key.rend(); ++it) {
    const auto b = static_cast<unsigned char>(*it);
    if (b != 0xFF) {
      *it = static_cast<char>(b + 1);
      return true;
    }
    *it = '\0';
  }
  return true;  // not reached: some byte was below X'FF'
}

}  // namespace bytes
