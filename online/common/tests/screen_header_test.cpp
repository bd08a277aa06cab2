/*
 * Checks that a time held as the number hhmmss shows as hh:mm, seconds dropped and lost leading
 * zeros put back: 93015 is 9 h 30 min 15 s and gives 09:30.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/screen_header.h"

namespace {

TEST(HeaderTime, HoursAndMinutes) {
  struct Case { std::int32_t eibtime; std::string_view shown; };
  const Case cases[] = {{93015, "09:30"}, {0, "00:00"}, {235959, "23:59"}, {120000, "12:00"},
                        {100, "00:01"}};
  for (const Case& c : cases) {
    const auto t = online::headerTime(c.eibtime);
    EXPECT_EQ(std::string_view(t.data(), t.size()), c.shown) << c.eibtime;
  }
}

}  // namespace
