/*
 * Puts the current date and time into a map's header fields. The date comes back in the commarea
 * of a linked program, the time from the EIB. The date has to be fetched first, because its
 * ASKTIME is also what refreshes the EIB time read afterwards.
 */
#include "online/screen_header.h"

#include <algorithm>

#include "online/date_commarea.h"

namespace online {

std::array<char, 12> headerDate(cics::Api& cics) {
  cics::raise(cics.asktime());
  std::array<char, DateCommarea::kLength> date;
  date.fill(' ');
  // NOHANDLE: a DAYCNT that cannot run leaves the blanks, which the screen shows.
  (void)cics.link({.program = DateCommarea::kProgram, .commarea = date, .length = DateCommarea::kLength});
  std::array<char, 12> field;
  field.fill(' ');
  const auto& d = DateCommarea::kDisplayDate;
  std::copy_n(date.begin() + d.offset, d.width, field.begin());
  return field;
}

std::array<char, 5> headerTime(std::int32_t eibtime) {
  const auto digit = [](std::int32_t v) { return static_cast<char>('0' + v % 10); };
  // Decimal HHMMSS without leading zeros: 93007 gives hours 9 and minutes 30, shown as 09:30.
  const std::int32_t hours = eibtime / 10000 % 100;
  const std::int32_t minutes = eibtime / 100 % 100;
  return {digit(hours / 10), digit(hours), ':', digit(minutes / 10), digit(minutes)};
}

void fillScreenHeader(cics::Api& cics, bms::SymbolicMap& map) {
  const auto date = headerDate(cics);
  map.setText(kDateField, {date.data(), date.size()});
  const auto time = headerTime(cics.eib().eibtime);
  map.setText(kTimeField, {time.data(), time.size()});
}

}  // namespace online
