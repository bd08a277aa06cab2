#include "cics/clock.h"

#include <ctime>

namespace cics {

LocalTime systemLocalTime() {
  // Every task asks, and localtime_r takes the C library's time-zone lock: each thread
  // converts a second once. A second's local time is the same all through it.
  struct Converted {
    std::time_t second = -1;
    LocalTime time;
  };
  thread_local Converted last;
  const std::time_t now = std::time(nullptr);
  if (now != last.second) {
    std::tm tm{};
    localtime_r(&now, &tm);
    last.time = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    last.second = now;
  }
  return last.time;
}

namespace {
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int dayOfYear(const LocalTime& t) {
  static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int day = kDaysBeforeMonth[(t.month - 1) % 12] + t.day;
  if (t.month > 2 && isLeapYear(t.year)) ++day;
  return day;
}
}  // namespace

std::int32_t eibDate(const LocalTime& t) {
  const int century = (t.year - 1900) / 100;
  // 1 March 2024: century 1 gives 100000, year 24 adds 24000, and day 59 + 1 + 1 for the leap year
  // adds 61, so 124061.
  return century * 100000 + (t.year % 100) * 1000 + dayOfYear(t);
}

std::int32_t eibTime(const LocalTime& t) { return t.hour * 10000 + t.minute * 100 + t.second; }

}  // namespace cics
