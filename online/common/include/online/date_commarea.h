// DateCommarea: the 17 bytes the date subprogram DAYCNT fills for the screen header.
#pragma once

#include "bytes/layout.h"

namespace online {

struct DateCommarea {
  using Field = bytes::Field;
  using Rep = bytes::Rep;

  static constexpr int kLength = 17;
  static constexpr std::string_view kProgram = "DAYCNT";

  // "MM/DD/YY". No caller uses it; it is filled for whoever may.
  static constexpr Field kNumericDate{"numericDate", 0, 8, Rep::Text};
  // Day (a leading zero shown as a blank), X'00', the month as three capital letters,
  // X'00', the two-digit year: "29\0FEB\024". The separators are binary zeros, which the
  // terminal shows as blanks.
  static constexpr Field kDisplayDate{"displayDate", 8, 9, Rep::Text};
  static constexpr Field kDay{"day", 8, 2, Rep::Text};
  static constexpr Field kFirstSeparator{"firstSeparator", 10, 1, Rep::Raw};
  static constexpr Field kMonthName{"monthName", 11, 3, Rep::Text};
  static constexpr Field kSecondSeparator{"secondSeparator", 14, 1, Rep::Raw};
  static constexpr Field kYear{"year", 15, 2, Rep::Text};

  static constexpr Field kFields[] = {kNumericDate, kDisplayDate, kDay,  kFirstSeparator,
                                      kMonthName,   kSecondSeparator,  kYear};
};

}  // namespace online
