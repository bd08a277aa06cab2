// Mapset RLMAPMB: the layout display screen RLMAPB.
//
// Rows from 0: 0 date, title, time; 1 transaction; 3 command line (data at position 253);
// 4 layout name; 5 to 20 the 16 detail lines (79 characters from column 1); 21 condition
// name; 22 message; 23 the PF line.
//
// The detail lines carry the modified-data tag, so that a screen sent again without a new
// fill (a message, a refused page move, a print) still shows its page.
#pragma once

#include <array>
#include <string_view>

#include "bms/map.h"

namespace layoutdisplay {

inline constexpr std::string_view kMapset = "RLMAPMB";

inline constexpr int kDetailLines = 16;
inline constexpr int kLineLength = 79;
inline constexpr int kFirstDetailRow = 5;  // from 0
inline constexpr int kCommandPosition = bms::at(3, 13);

inline constexpr std::array<std::string_view, kDetailLines> kDetailNames = {
    "LINE01", "LINE02", "LINE03", "LINE04", "LINE05", "LINE06", "LINE07", "LINE08",
    "LINE09", "LINE10", "LINE11", "LINE12", "LINE13", "LINE14", "LINE15", "LINE16"};

namespace field {
inline constexpr std::string_view kCommand = "COMMAND";
inline constexpr std::string_view kLayoutName = "LAYOUT";
inline constexpr std::string_view kCondition = "COND";
inline constexpr std::string_view kMessage = "MSG";
inline constexpr std::string_view kPfLine = "PFLINE";
}  // namespace field

// Detail-line attributes: as sent (autoskip, modified), and a field the find shows
// (protected, bright, modified).
inline constexpr char kLineAttribute = '1';
inline constexpr char kFoundAttribute = 'Z';

namespace detail {

using bms::at;
using bms::FieldDef;

#define LAYOUT_DETAIL_LINE(k) FieldDef{kDetailNames[k], at(kFirstDetailRow + (k), 1), kLineLength, kLineAttribute}

inline constexpr FieldDef kFields[] = {
    FieldDef{"DATE", at(0, 1), 12, '-'},
    FieldDef{"", at(0, 30), 14, 'Y', "LAYOUT DISPLAY"},
    FieldDef{"TIME", at(0, 74), 5, '-'},
    FieldDef{"TRANID", at(1, 1), 4, '-', "RL0B"},
    FieldDef{"", at(3, 1), 11, '-', "COMMAND ==>"},
    FieldDef{field::kCommand, kCommandPosition, 64, ' '},
    FieldDef{"", at(3, 78), 0, '-'},
    FieldDef{"", at(4, 1), 6, '-', "LAYOUT"},
    FieldDef{field::kLayoutName, at(4, 8), 8, 'Z'},
    LAYOUT_DETAIL_LINE(0), LAYOUT_DETAIL_LINE(1), LAYOUT_DETAIL_LINE(2), LAYOUT_DETAIL_LINE(3),
    LAYOUT_DETAIL_LINE(4), LAYOUT_DETAIL_LINE(5), LAYOUT_DETAIL_LINE(6), LAYOUT_DETAIL_LINE(7),
    LAYOUT_DETAIL_LINE(8), LAYOUT_DETAIL_LINE(9), LAYOUT_DETAIL_LINE(10), LAYOUT_DETAIL_LINE(11),
    LAYOUT_DETAIL_LINE(12), LAYOUT_DETAIL_LINE(13), LAYOUT_DETAIL_LINE(14), LAYOUT_DETAIL_LINE(15),
    FieldDef{field::kCondition, at(21, 1), 79, 'Y'},
    FieldDef{field::kMessage, at(22, 1), 79, 'Y'},
    FieldDef{field::kPfLine, at(23, 1), 79, '-'}};

#undef LAYOUT_DETAIL_LINE

}  // namespace detail

inline constexpr bms::MapDef kMaps[] = {{"RLMAPB", detail::kFields}};
inline constexpr const bms::MapDef& kMap = kMaps[0];
inline constexpr bms::MapsetDef kMapsetDef{kMapset, kMaps};

static_assert(bms::symbolicLength(kMap) == 1678);

}  // namespace layoutdisplay
