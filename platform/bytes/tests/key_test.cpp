#include <gtest/gtest.h>

#include <string>

#include "bytes/key.h"

namespace {

TEST(KeySuccessor, AddsOneWithCarry) {
  struct Case { std::string key; std::string next; };
  // In X'01FFFF' both trailing bytes turn to zero and the carry raises the first, giving
  // X'020000'.
  const Case cases[] = {
      {std::string("AB\0", 3), std::string("AB\1", 3)},
      {"AB ", "AB!"},
      {"A\xFF", "B" + std::string(1, '\0')},
      {std::string("\x01\xFF\xFF", 3), std::string("\x02\0\0", 3)},
      {"\x7F", "\x80"},  // bytes are unsigned: no sign trouble at X'7F'
      {std::string("F", 1) + "CUSTFILE" + std::string(11, '\0') + "\xFF",
       std::string("F", 1) + "CUSTFILE" + std::string(10, '\0') + "\x01" + std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    std::string key = c.key;
    EXPECT_TRUE(bytes::keySuccessor(key));
    EXPECT_EQ(key, c.next);
    EXPECT_GT(key, c.key);  // std::string compares bytes as unsigned, as file control does
  }
}

TEST(KeySuccessor, AllHighValuesHaveNone) {
  std::string key(4, '\xFF');
  EXPECT_FALSE(bytes::keySuccessor(key));
  EXPECT_EQ(key, std::string(4, '\xFF'));
  // With no byte to raise, an empty key is treated like one of all X'FF'.
  std::string empty;
  EXPECT_FALSE(bytes::keySuccessor(empty));
}

// A difference is found wherever it lies: in a word of eight or in the bytes after the last.
TEST(SameKey, FindsADifferenceAtEveryPosition) {
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 16u, 17u, 21u, 24u}) {
    const std::string key(length, 'K');
    EXPECT_TRUE(bytes::sameKey(key, key + ""));
    for (std::size_t at = 0; at < length; ++at) {
      std::string other = key;
      other[at] = '\0';
      EXPECT_FALSE(bytes::sameKey(key, other)) << "length " << length << ", at " << at;
    }
  }
  EXPECT_FALSE(bytes::sameKey(std::string("AB"), std::string("ABC")));  // lengths differ
}

TEST(CompareKeys, OrdersAsUnsignedBytesWithTheShorterPrefixFirst) {
  struct Case { std::string a, b; int order; };
  const Case cases[] = {
      {"ABCDEFGHIJ", "ABCDEFGHIJ", 0},
      {"ABCDEFGHIJ", "ABCDEFGHIK", -1},  // in the bytes after the last word
      {"ABCDEFGHIJ", "ABCDEFGGIJ", 1},   // in the first word
      {"ABC", "ABCD", -1},
      {"", "", 0},
      {std::string("\x80", 1), "\x7F", 1},  // unsigned
      {std::string(9, '\xFF'), std::string(8, '\xFF') + "\x01", 1},
  };
  for (const Case& c : cases) {
    const int got = bytes::compareKeys(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " / " << c.b;
    const int back = bytes::compareKeys(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.b << " / " << c.a;
  }
}

TEST(CopyKey, CopiesEveryByteAndNoMore) {
  for (std::size_t length : {0u, 1u, 3u, 4u, 7u, 8u, 9u, 16u, 17u, 21u, 24u}) {
    std::string from;
    for (std::size_t i = 0; i < length; ++i) from += static_cast<char>('a' + i);
    std::string to(length + 1, '#');
    bytes::copyKey(to.data(), from.data(), length);
    EXPECT_EQ(to, from + "#") << "length " << length;
  }
}

}  // namespace
