// The part of a layout's field line that describes a field record, the same on the layout
// display and on the printed layout: only where the line starts differs.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace online {

// Into `line`: the occurrence "(n)" ending at column `occurrenceEnd` (0-based) when above
// zero, the picture and usage (or "GROUP") from 2 and 14 columns after it, the start
// position and length from 21 and 27 after it with leading zeros blank, when above zero.
void putFieldColumns(std::string& line, std::span<const char> fieldRecord, std::size_t occurrenceEnd);

}  // namespace online
