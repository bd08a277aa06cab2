// The 79-character lines the layout display shows for one field record: its field line,
// and the REDEFINES line that goes before it when the item redefines another.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace layoutdisplay {

// Level, name and occurrence, picture (or "GROUP"), usage, start position and length.
// withoutName: positions 1-33 (level and name) stay blank, because the REDEFINES line
// above already names the item.
std::string fieldLine(std::span<const char> fieldRecord, bool withoutName);

// "<name> REDEFINES <redefined name>" after the item's level, each name up to its first
// blank, cut at position 70.
std::string redefinesLine(std::span<const char> fieldRecord, std::span<const char> redefinedRecord);

}  // namespace layoutdisplay
