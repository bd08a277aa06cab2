// The main menu's screen: map RLMAP0 of mapset RLMAPM0 (symbolic map of 292 bytes).
#pragma once

#include "bms/map.h"

namespace rlens0 {

inline constexpr std::string_view kNameField = "NAME";
inline constexpr std::string_view kMessageField = "MSG";
inline constexpr std::string_view kKeyHelpField = "PFKEYS";

// Positions count from 0 and point at a field's first data byte; the column before it stays free
// for the attribute, as column 23 does before NAME. Only named fields enter the symbolic map, each
// with 3 bytes plus its length: 280 bytes, and 12 of prefix make 292. Adding, resizing or
// reordering a named field therefore shifts that layout, and the tests type and read at these rows
// and columns.
inline constexpr bms::FieldDef kMenuFields[] = {
    {"DATE", bms::at(0, 1), 12, '-'},
    {"", bms::at(0, 33), 13, 'Y', "R E C L E N S"},
    {"TIME", bms::at(0, 74), 5, '-'},
    {"", bms::at(2, 30), 19, '-', "RECORD LEVEL ACCESS"},
    {"", bms::at(4, 2), 21, '0', "FILE OR MAP NAME . . "},
    {"NAME", bms::at(4, 24), 8, ' '},
    {"", bms::at(4, 33), 39, '0', "(BLANK, OR A PREFIX AND * FOR A LIST)"},
    {"", bms::at(7, 2), 60, '0', "PF1  THE FILE NAMED, OR A LIST OF THE FILES DEFINED"},
    {"", bms::at(8, 2), 60, '0', "PF2  THE LAYOUT NAMED, OR A LIST OF THE STORED LAYOUTS"},
    {"", bms::at(9, 2), 60, '0', "PF3  END THE SESSION"},
    {"MSG", bms::at(20, 1), 79, 'Y'},
    {"MSG2", bms::at(21, 1), 79, '-'},
    {"PFKEYS", bms::at(23, 1), 79, '-'},
};
inline constexpr bms::MapDef kMenuMaps[] = {{"RLMAP0", kMenuFields}};
inline constexpr bms::MapsetDef kMenuMapset{"RLMAPM0", kMenuMaps};

}  // namespace rlens0
