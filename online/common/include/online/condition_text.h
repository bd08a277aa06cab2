// RespConditionText: an unexpected response shown by its condition name.
//
// The names are tested in one fixed order (ConditionRow numbers 1 to 20); each program
// tests its own subset of the rows, with its own MAPFAIL text. A response that is not in the
// program's subset, and is not 0, is "UNSPECIFIED ERROR CONDITION".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cics/resp.h"

namespace online {

struct ConditionSubset {
  std::span<const int> rows;               // row numbers, in the order they are tested
  std::string_view mapfailText;            // row 1: "MAPFAIL" and, for some, the map name
  std::string_view notAuthText = "NOTAUTH";  // row 20 (RLENS3 says "NOAUTH")
};

struct ConditionMessage {
  std::string_view text;  // at most 34 characters
  int keptValue;          // what the programs that keep it store: the row's value, or the
                          // response's last three digits
};

// nullopt for a response of 0: the message line is left as it was.
std::optional<ConditionMessage> respConditionText(const ConditionSubset& subset, cics::Resp resp);

// The 79-character condition line: the text in the first 34 positions, blanks after.
inline constexpr int kConditionLineLength = 79;
std::array<char, kConditionLineLength> conditionLine(std::string_view text);

// Both steps: lays the condition line of `resp` into `line` (a 79-character field of the
// program's screen) and returns the message, whose keptValue the programs that keep it
// store; a response of 0 leaves the line alone and returns nullopt.
std::optional<ConditionMessage> showCondition(const ConditionSubset& subset, cics::Resp resp,
                                              std::span<char> line);

// The programs' subsets.
namespace conditions {
inline constexpr int kListRows[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
inline constexpr int kAllFileRows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
inline constexpr int kNoDupKeyRows[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17};
inline constexpr int kRlens3Rows[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17, 20};
inline constexpr int kRlens4Rows[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20};
inline constexpr int kLayoutRows[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19};

inline constexpr ConditionSubset kRlensa{kListRows, "MAPFAIL RLMAPA"};
inline constexpr ConditionSubset kRln001{kAllFileRows, "MAPFAIL RLMAPA"};
inline constexpr ConditionSubset kRlens1{kNoDupKeyRows, "MAPFAIL RLMAP1"};
inline constexpr ConditionSubset kRlensc{kNoDupKeyRows, "MAPFAIL RLMAPC"};
inline constexpr ConditionSubset kRlens2{kListRows, "MAPFAIL RLMAP2"};
inline constexpr ConditionSubset kRlensd{kListRows, "MAPFAIL RLMAPD"};
inline constexpr ConditionSubset kRlens3{kRlens3Rows, "MAPFAIL", "NOAUTH"};
inline constexpr ConditionSubset kRlense{kNoDupKeyRows, "MAPFAIL"};
inline constexpr ConditionSubset kRlens4{kRlens4Rows, "MAPFAIL"};
inline constexpr ConditionSubset kRlensf{kLayoutRows, "MAPFAIL"};
inline constexpr ConditionSubset kRlensb{kLayoutRows, "MAPFAIL"};
}  // namespace conditions

}  // namespace online
