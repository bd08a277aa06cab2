// What a confirming ENTER checks before it rewrites a record: that the record, read for
// update, still holds the bytes the user was shown when the screen was built. Nothing is
// locked between the ENTERs; the check of the bytes shown travels in the SessionCommarea.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace online {

// 16 hex digits standing for `shown`: a 64-bit FNV-1a digest of its length and its
// bytes. Never blank, so a blank check field means that no record is shown.
std::string shownImageCheck(std::span<const char> shown);

// The answer of a confirming ENTER that found the record changed by another task.
inline constexpr std::string_view kChangedElsewhereText = "RECORD CHANGED ELSEWHERE SINCE IT WAS SHOWN. NOT UPDATED";

}  // namespace online
