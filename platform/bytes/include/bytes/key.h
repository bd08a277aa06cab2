// Keys compare as unsigned bytes, most significant first; a walk over a key-sequenced file
// reads GTEQ from the successor of the last key it saw.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace bytes {

// Whether two keys of the same length hold the same bytes. Inline and a word at a time (the
// last word overlapping the one before): walks compare a short key on every record, where
// a library call costs more than the comparison itself.
inline bool sameKey(const char* a, const char* b, std::size_t n) {
  const auto word = [](const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  const auto halfWord = [](const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  if (n >= 8) {  // the first word apart: a key of up to 16 bytes takes no turn of the loop
    if (word(a) != word(b)) return false;
    for (std::size_t i = 8; i + 8 < n; i += 8)
      if (word(a + i) != word(b + i)) return false;
    return word(a + n - 8) == word(b + n - 8);
  }
  if (n >= 4) return halfWord(a) == halfWord(b) && halfWord(a + n - 4) == halfWord(b + n - 4);
  for (; n > 0; --n)
    if (*a++ != *b++) return false;
  return true;
}

// The order of two keys as unsigned bytes, a key before every longer key it begins: <0, 0
// or >0. Inline and a word at a time up to the first word that differs, as sameKey.
inline int compareKeys(std::span<const char> a, std::span<const char> b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  for (std::uint64_t x, y; i + 8 <= n; i += 8) {
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Copies a key into an area of its own (never overlapping it), inline and a word at a time
// as sameKey compares.
inline void copyKey(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    std::memcpy(to, from, 8);
    for (std::size_t i = 8; i + 8 < n; i += 8) std::memcpy(to + i, from + i, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

inline bool sameKey(std::span<const char> a, std::span<const char> b) {
  return a.size() == b.size() && sameKey(a.data(), b.data(), a.size());
}

// Makes `key` the next key in byte order: the key plus one as a big-endian unsigned number,
// carrying into the bytes before. An all-X'FF' key has no successor: it is left unchanged
// and the result is false, which ends the walk.
bool keySuccessor(std::span<char> key);

}  // namespace bytes
