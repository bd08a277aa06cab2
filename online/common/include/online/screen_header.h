// The date and time every screen shows in its first two fields. Every map of the system
// names them DATE (12 characters) and TIME (5 characters).
#pragma once

#include <array>
#include <cstdint>

#include "bms/map.h"
#include "cics/api.h"

namespace online {

inline constexpr std::string_view kDateField = "DATE";
inline constexpr std::string_view kTimeField = "TIME";

// HeaderDate: ASKTIME (a condition abends the task), then LINK DAYCNT with 17 blanks; the
// display date it returns followed by three blanks. When DAYCNT cannot run, 12 blanks.
std::array<char, 12> headerDate(cics::Api& cics);

// HeaderTime: EIBTIME (0HHMMSS) as "HH:MM"; the seconds are not shown.
std::array<char, 5> headerTime(std::int32_t eibtime);

// Both, into the DATE and TIME fields of a screen's symbolic map.
void fillScreenHeader(cics::Api& cics, bms::SymbolicMap& map);

}  // namespace online
