// The date arithmetic of DAYCNT: EIBDATE (0CYYDDD) into the two date texts of the
// DateCommarea.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "online/date_commarea.h"

namespace daycnt {

// The 17 bytes DAYCNT returns: "MM/DD/YY", then the display date with X'00' separators.
// nullopt when the day of the year is not 1 to 366 (EIBDATE always holds a valid one; a
// bad one leaves the caller's area as it was rather than naming a thirteenth month).
std::optional<std::array<char, online::DateCommarea::kLength>> dateTexts(std::int32_t eibdate);

}  // namespace daycnt
