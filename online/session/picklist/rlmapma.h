// Mapset RLMAPMA: the pick-list screen RLMAPA that the file and layout pick list RLENSA and
// the layout pick list RLN001 share (symbolic map of 1722 bytes).
//
// Rows from 0: 0 date, title, time; 2 the list title and the total, first and last entry
// shown; 3 the command field (data at position 253); 4 the column heading; 5 to 20 the 16
// list lines (line 1's data at position 401); 21 message; 22 second message (condition
// names, print outcome); 23 the PF line.
//
// Several answers send the received screen again without rebuilding the page, so the page
// lines, the counters, the title and the heading carry the modified-data tag: the terminal
// sends them back with every key and they survive the RECEIVE.
#pragma once

#include <array>
#include <string_view>

#include "bms/map.h"

namespace picklist {

inline constexpr std::string_view kMapset = "RLMAPMA";
inline constexpr int kPageLines = 16;

namespace field {
inline constexpr std::string_view kTitle = "TITLE";
inline constexpr std::string_view kTotal = "TOTAL";
inline constexpr std::string_view kFirst = "FIRST";
inline constexpr std::string_view kLast = "LAST";
inline constexpr std::string_view kCommand = "COMMAND";
inline constexpr std::string_view kHeading = "HEADING";
inline constexpr std::string_view kMessage = "MSG";
inline constexpr std::string_view kMessage2 = "MSG2";
inline constexpr std::string_view kPfLine = "PFLINE";
}  // namespace field

// List line n (from 1) is kLineNames[n - 1].
inline constexpr std::array<std::string_view, kPageLines> kLineNames = {
    "LINE01", "LINE02", "LINE03", "LINE04", "LINE05", "LINE06", "LINE07", "LINE08",
    "LINE09", "LINE10", "LINE11", "LINE12", "LINE13", "LINE14", "LINE15", "LINE16"};

inline constexpr int kCommandPosition = bms::at(3, 13);
inline constexpr int kFirstLineRow = 5;  // from 0; the programs count rows from 1: row 6
inline constexpr int kFirstLinePosition = bms::at(kFirstLineRow, 1);
inline constexpr int kSecondLinePosition = bms::at(kFirstLineRow + 1, 1);

namespace detail {
using bms::at;
using bms::FieldDef;

constexpr FieldDef line(int n) { return {kLineNames[static_cast<std::size_t>(n - 1)], at(kFirstLineRow + n - 1, 1), 79, '/'}; }

inline constexpr FieldDef kFields[] = {
    {"DATE", at(0, 1), 12, '-'},
    {"", at(0, 33), 13, 'Y', "R E C L E N S"},
    {"TIME", at(0, 74), 5, '-'},
    {"", at(1, 31), 17, '-', "SELECTION LIST"},
    {"TITLE", at(2, 1), 6, '/', "FILES:"},
    {"", at(2, 9), 5, '-', "TOTAL"},
    {"TOTAL", at(2, 15), 4, '/'},
    {"", at(2, 21), 5, '-', "SHOWN"},
    {"FIRST", at(2, 27), 4, '/'},
    {"", at(2, 32), 2, '-', "TO"},
    {"LAST", at(2, 35), 4, '/'},
    {"", at(3, 1), 11, '-', "COMMAND ==>"},
    {"COMMAND", at(3, 13), 64, ' '},
    {"", at(4, 1), 4, '-', "NAME"},
    {"HEADING", at(4, 11), 29, '/'},
    line(1), line(2), line(3), line(4), line(5), line(6), line(7), line(8),
    line(9), line(10), line(11), line(12), line(13), line(14), line(15), line(16),
    {"MSG", at(21, 1), 79, 'Y'},
    {"MSG2", at(22, 1), 79, 'Y'},
    {"PFLINE", at(23, 1), 79, '-'},
};
}  // namespace detail

inline constexpr bms::MapDef kMaps[] = {{"RLMAPA", detail::kFields}};
inline constexpr bms::MapsetDef kMapsetDef{kMapset, kMaps};

// Attribute of the chosen line: autoskip, bright, modified-data tag on.
inline constexpr char kChosenLineAttribute = '9';
// Attribute of a field in error: unprotected, bright, modified-data tag on.
inline constexpr char kErrorAttribute = 'I';

}  // namespace picklist
