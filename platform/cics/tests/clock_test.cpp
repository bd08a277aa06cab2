/*
 * Checks that dates become years since 1900 followed by a three-digit day of the year, and times
 * become plain decimal digits: 1 March 2000 gives 100 * 1000 + 61 = 100061.
 */
#include "cics/clock.h"

#include <gtest/gtest.h>

namespace cics {
namespace {

TEST(Clock, EibDateAndTimeAreDecimal0CYYDDDAnd0HHMMSS) {
  const struct {
    LocalTime time;
    std::int32_t date;
    std::int32_t clock;
  } cases[] = {
      {{1999, 12, 31, 23, 59, 58}, 99365, 235958},
      {{2000, 1, 1, 0, 0, 0}, 100001, 0},
      {{2000, 3, 1, 7, 8, 9}, 100061, 70809},    // 2000 is a leap year
      {{2100, 3, 1, 12, 0, 0}, 200060, 120000},  // 2100 is not
      {{2024, 12, 31, 1, 2, 3}, 124366, 10203},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eibDate(c.time), c.date) << c.time.year << "-" << c.time.month << "-" << c.time.day;
    EXPECT_EQ(eibTime(c.time), c.clock);
  }
}

}  // namespace
}  // namespace cics
