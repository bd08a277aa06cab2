/*
 * Measures, tests and left-justifies command text that the caller passes in; nothing is kept
 * between calls.
 */
#include "command_line.h"

#include <algorithm>

namespace recordview {

std::size_t lengthToLastAboveBlank(std::string_view text) {
  const auto last = std::find_if(text.rbegin(), text.rend(), aboveBlank);
  return static_cast<std::size_t>(text.rend() - last);
}

bool commandLineBlank(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  return first == std::string_view::npos || !aboveBlank(line[first]);
}

bool anyAboveBlank(std::string_view text) { return std::any_of(text.begin(), text.end(), aboveBlank); }

bool isMaximumCommand(std::string_view line) {
  // A longer word also passes the prefix test of a shorter one: MAX begins with M, but the A after
  // it is no blank, so the loop goes on to the next word.
  for (std::string_view word : {"M", "MAX", "MAXIMUM"})
    if (line.substr(0, word.size()) == word && line.find_first_not_of(' ', word.size()) == std::string_view::npos)
      return true;
  return false;
}

void leftJustify(std::string& line) {
  if (commandLineBlank(line)) return;
  const auto first = std::find_if(line.begin(), line.end(), aboveBlank);
  std::string justified(first, line.end());
  // The line keeps its width: three leading bytes dropped come back as three blanks at the end.
  justified.resize(line.size(), ' ');
  line = justified;
}

}  // namespace recordview
