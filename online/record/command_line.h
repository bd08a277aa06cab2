// The command line of the record view: 64 characters, typed by the user.
#pragma once

#include <string>
#include <string_view>

namespace recordview {

inline bool aboveBlank(char c) { return static_cast<unsigned char>(c) > static_cast<unsigned char>(' '); }
// The 1-based position of the last character above the blank; 0 when there is none.
std::size_t lengthToLastAboveBlank(std::string_view text);

// Not greater than spaces: all blanks, or its first byte other than a blank lies below the
// blank (a null, a control).
bool commandLineBlank(std::string_view line);
bool anyAboveBlank(std::string_view text);
// "M", "MAX" or "MAXIMUM", followed only by blanks.
bool isMaximumCommand(std::string_view line);
// LeftJustifyCommandLine: the leading bytes at or below the blank go; the rest keeps its
// bytes, blanks after it. A blank line is left as it is.
void leftJustify(std::string& line);

}  // namespace recordview
