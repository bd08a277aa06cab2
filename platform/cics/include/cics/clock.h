// The server's clock, as the tasks see it: local civil time. Injectable, so that tests can
// fix the date and time the programs show.
#pragma once

#include <cstdint>
#include <functional>

namespace cics {

struct LocalTime {
  int year = 2000;   // e.g. 2024
  int month = 1;     // 1..12
  int day = 1;       // 1..31
  int hour = 0;      // 0..23
  int minute = 0;
  int second = 0;
};

using Clock = std::function<LocalTime()>;

LocalTime systemLocalTime();

// EIBDATE: 0CYYDDD as a decimal number, C the century after 1900, DDD the day of the year.
std::int32_t eibDate(const LocalTime& t);
// EIBTIME: 0HHMMSS as a decimal number.
std::int32_t eibTime(const LocalTime& t);

}  // namespace cics
