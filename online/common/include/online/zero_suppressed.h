// Figures as the screens show them: leading zeros blank, so that a number reads from its
// first significant digit while keeping its place in the field.
#pragma once

#include <string>
#include <string_view>

namespace online {

// The last `width` digits of `value` with every leading zero blank: 0 (and anything below)
// shows as `width` blanks, 123456 in 5 as "23456".
std::string zeroSuppressed(long long value, int width);

// `digits` with every leading zero blank: "00250" -> "  250", "00000" -> five blanks.
// Characters that are not zeros are kept as they are.
std::string zeroSuppressed(std::string_view digits);

// The same, but the last character always shows: "00000" -> "    0", for a figure whose
// zero means something the user must see.
std::string zeroSuppressedShowingLast(std::string_view digits);

}  // namespace online
