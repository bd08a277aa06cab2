/*
 * Derives a layout name from a file path and tidies typed answers. defaultLayoutName finds the
 * last non-blank part of the path, then cuts and capitalises it: "copy/customer01.cpy" gives
 * "CUSTOMER".
 */
#include "default_name.h"

#include <algorithm>

namespace rlnslay {

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string capitalisedToFirstBlank(std::string_view text) {
  std::string result(text);
  const auto end = std::min(result.find(' '), result.size());
  // Just the ASCII letters a to z change, whatever the locale.
  for (std::size_t i = 0; i < end; ++i)
    if (result[i] >= 'a' && result[i] <= 'z') result[i] = static_cast<char>(result[i] - 'a' + 'A');
  return result;
}

std::optional<std::string> defaultLayoutName(std::string_view path) {
  std::string_view lastPart;
  std::size_t start = 0;
  // start may equal the size, so a path ending in a separator yields one last empty part. Blank
  // parts are passed over: "maps/" still gives "maps".
  while (start <= path.size()) {
    const auto end = std::min(path.find_first_of("\\/:", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.find_first_not_of(' ') != std::string_view::npos) lastPart = part;
    start = end + 1;
  }
  if (lastPart.empty()) return std::nullopt;
  const std::string name(lastPart.substr(0, std::min(lastPart.find_first_of(". "), lastPart.size())));
  return capitalisedToFirstBlank(name.substr(0, kLayoutNameLength));
}

}  // namespace rlnslay
