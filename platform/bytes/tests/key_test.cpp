/*
 * Checks the step to the next key: the carry, the order of the result against the old key, and the
 * keys that have no successor.
 */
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

}  // namespace
