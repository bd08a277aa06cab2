#include "day_count.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace daycnt {
namespace {

// The day of the year on which each month ends, on the leap-year calendar: a day of a
// common year from 1 March on is moved up by one to be looked up here.
constexpr int kMonthEnds[12] = {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr std::string_view kMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

char digit(int v) { return static_cast<char>('0' + v % 10); }

}  // namespace

std::optional<std::array<char, online::DateCommarea::kLength>> dateTexts(std::int32_t eibdate) {
  // The century digit is not used: the years of a century repeat their calendar, with
  // YY = 00 a leap year.
  const int year = eibdate / 1000 % 100;
  int day = eibdate % 1000;
  if (day < 1 || day > 366) return std::nullopt;
  const bool leap = year % 4 == 0;
  if (day >= 60 && !leap) ++day;
  if (day > 366) return std::nullopt;  // day 366 of a common year

  int month = 0;
  while (kMonthEnds[month] < day) ++month;
  const int dayOfMonth = month == 0 ? day : day - kMonthEnds[month - 1];

  const auto twoDigits = [](int v) { return std::string{digit(v / 10), digit(v)}; };
  const std::string mm = twoDigits(month + 1), dd = twoDigits(dayOfMonth), yy = twoDigits(year);

  using Area = online::DateCommarea;
  std::array<char, Area::kLength> area{};  // the separators stay X'00'
  const auto put = [&area](const bytes::Field& f, std::string_view text) {
    text = text.substr(0, static_cast<std::size_t>(f.width));
    std::copy(text.begin(), text.end(), area.begin() + f.offset);
  };
  put(Area::kNumericDate, mm + "/" + dd + "/" + yy);
  put(Area::kDay, dd.front() == '0' ? " " + dd.substr(1) : dd);
  put(Area::kMonthName, kMonthNames[month]);
  put(Area::kYear, yy);
  return area;
}

}  // namespace daycnt
