// Keys compare as unsigned bytes, most significant first; a walk over a key-sequenced file
// reads GTEQ from the successor of the last key it saw.
#pragma once

#include <span>

namespace bytes {

// Makes `key` the next key in byte order: the key plus one as a big-endian unsigned number,
// carrying into the bytes before. An all-X'FF' key has no successor: it is left unchanged
// and the result is false, which ends the walk.
bool keySuccessor(std::span<char> key);

}  // namespace bytes
