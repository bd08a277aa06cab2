// The input fields both selection screens share: their names in the symbolic maps RLMAP1
// and RLMAPC, and their screen positions, which are also where the programs put the cursor
// on an error in them.
#pragma once

#include <string_view>

#include "bms/geometry.h"

namespace selection {

namespace field {
inline constexpr std::string_view kFileName = "FNAME";
inline constexpr std::string_view kDatasetPath = "DSPATH";
inline constexpr std::string_view kStartKey = "SKEY";       // key-sequenced screen
inline constexpr std::string_view kStartRecord = "SRRN";    // relative-record screen
inline constexpr std::string_view kReadLimit = "RLIMIT";
// Condition n = 1, 2, 3 at index n - 1; connector n links condition n to n + 1.
inline constexpr std::string_view kString[3] = {"STR1", "STR2", "STR3"};
inline constexpr std::string_view kOperator[3] = {"OPR1", "OPR2", "OPR3"};
inline constexpr std::string_view kStart[3] = {"STRT1", "STRT2", "STRT3"};
inline constexpr std::string_view kConnector[2] = {"CONN1", "CONN2"};
inline constexpr std::string_view kMaxRecordLength = "MAXLEN";
// Line 1 carries "SEVERE PROBLEM. CHECK RDO" and "ERROR CONDITION"; line 2 every other
// message.
inline constexpr std::string_view kMessage1 = "MSG1";
inline constexpr std::string_view kMessage2 = "MSG2";
inline constexpr std::string_view kKeyHelp = "PFKEYS";
}  // namespace field

namespace position {
using bms::at;
inline constexpr int kFileName = at(4, 24);
inline constexpr int kDatasetPath = at(5, 24);
inline constexpr int kStartKey = at(6, 24);  // the start record number on RLMAPC
inline constexpr int kReadLimit = at(9, 29);
inline constexpr int kString[3] = {at(11, 34), at(13, 34), at(15, 34)};
inline constexpr int kOperator[3] = {at(12, 23), at(14, 23), at(16, 23)};
inline constexpr int kStart[3] = {at(12, 48), at(14, 48), at(16, 48)};
inline constexpr int kConnector[2] = {at(12, 65), at(14, 65)};
inline constexpr int kMessage1 = at(21, 1);
inline constexpr int kMessage2 = at(22, 1);
inline constexpr int kKeyHelp = at(23, 1);
}  // namespace position

inline constexpr int kStringLength = 40;
inline constexpr int kNumberLength = 5;
inline constexpr int kMessageLength = 79;

// The key-help line of both screens: PF1 at its start, PF3 from column 61.
inline constexpr std::string_view kKeyHelp =
    " PF:   1 - RETRIEVE                                          3 - EXIT";
static_assert(kKeyHelp.find("3 - EXIT") == 61);

}  // namespace selection
