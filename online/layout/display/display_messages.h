// Everything the layout display can say.
#pragma once

#include <string_view>

namespace layoutdisplay::messages {

inline constexpr std::string_view kPfLine =
    "PF:    3-EXIT               5-FIND             6-PRINT         7/8-UP/DOWN";
// Shown when PF8 has no further field it can read; the page stays.
inline constexpr std::string_view kLastFieldShown = "LAST FIELD OF THE MAP SHOWN";
inline constexpr std::string_view kBeginningShown = "BEGINNING OF THE MAP SHOWN";
inline constexpr std::string_view kEndShown = "END OF THE MAP SHOWN";
// Jumping to the end with "M" and PF8 needs the field count kept in that record.
inline constexpr std::string_view kNoServiceRecord = "SERVICE RECORD NOT FOUND. RUN 'LAYGEN'";
// Goes with the condition name, which has its own field.
inline constexpr std::string_view kPrintNotAvailable = "PRINT NOT AVAILABLE";

}  // namespace layoutdisplay::messages
