// How RLNSLAY names a layout and takes what is typed at its prompts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rlnslay {

inline constexpr std::size_t kLayoutNameLength = 8;

// The text without leading and trailing blanks.
std::string trimmed(std::string_view text);
// The letters a to z in capitals, from the start up to the first blank.
std::string capitalisedToFirstBlank(std::string_view text);

// The layout name a description's path suggests: the last part of the path (parts end at
// '\', '/' and ':') up to its first '.' or blank, cut to 8 characters, in capitals. It may
// be blank (a part such as ".cpy"); nullopt when the path has no part at all.
std::optional<std::string> defaultLayoutName(std::string_view path);

}  // namespace rlnslay
