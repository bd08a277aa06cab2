// The relative-record selection screen: map RLMAPC of mapset RLMAPMC (symbolic map of 570
// bytes). As on the key-sequenced screen, the input fields carry the modified-data tag from
// the map, so each comes back on every RECEIVE MAP.
#pragma once

#include "bms/map.h"
#include "selection_fields.h"

namespace rlensc {

namespace field {
using namespace selection::field;
inline constexpr std::string_view kRecordLengthLabel = "LBLC";
}  // namespace field

namespace pos = selection::position;
using bms::at;
using bms::FieldDef;

inline constexpr FieldDef kSelectionFields[] = {
    {"DATE", at(0, 1), 12, '-'},
    {"", at(0, 25), 30, 'Y', "RELATIVE-RECORD FILE SELECTION"},
    {"TIME", at(0, 74), 5, '-'},
    {"", at(4, 2), 20, '-', "FILE NAME . . . . . "},
    {field::kFileName, pos::kFileName, 8, 'A'},
    {"", at(4, 33), 0, '-'},
    {"", at(5, 2), 20, '-', "DATA SET  . . . . . "},
    {field::kDatasetPath, pos::kDatasetPath, 54, '-'},
    {"", at(6, 2), 20, '-', "START RECORD NUMBER "},
    {field::kStartRecord, pos::kStartKey, 5, 'A'},
    {"", at(6, 30), 0, '-'},
    {"", at(9, 2), 25, '-', "RECORDS TO READ . . . . ."},
    {field::kReadLimit, pos::kReadLimit, 5, 'A'},
    {"", at(9, 35), 22, '-', "(BLANK OR 0: NO LIMIT)"},
    {"", at(10, 2), 68, '-', "CONDITIONS: \"STRING\", X\"HEX DIGITS\" OR TEXT WITHOUT BLANKS"},
    {"", at(11, 2), 30, '-', "STRING 1  . . . . . . . . . . "},
    {field::kString[0], pos::kString[0], 40, 'A'},
    {"", at(11, 75), 0, '-'},
    {"", at(12, 4), 16, '-', "OPERATOR  . . . "},
    {field::kOperator[0], pos::kOperator[0], 2, 'A'},
    {"", at(12, 26), 20, '-', "START POSITION  . . "},
    {field::kStart[0], pos::kStart[0], 5, 'A'},
    {"", at(12, 54), 9, '-', "AND/OR . "},
    {field::kConnector[0], pos::kConnector[0], 3, 'A'},
    {"", at(12, 69), 0, '-'},
    {"", at(13, 2), 30, '-', "STRING 2  . . . . . . . . . . "},
    {field::kString[1], pos::kString[1], 40, 'A'},
    {"", at(13, 75), 0, '-'},
    {"", at(14, 4), 16, '-', "OPERATOR  . . . "},
    {field::kOperator[1], pos::kOperator[1], 2, 'A'},
    {"", at(14, 26), 20, '-', "START POSITION  . . "},
    {field::kStart[1], pos::kStart[1], 5, 'A'},
    {"", at(14, 54), 9, '-', "AND/OR . "},
    {field::kConnector[1], pos::kConnector[1], 3, 'A'},
    {"", at(14, 69), 0, '-'},
    {"", at(15, 2), 30, '-', "STRING 3  . . . . . . . . . . "},
    {field::kString[2], pos::kString[2], 40, 'A'},
    {"", at(15, 75), 0, '-'},
    {"", at(16, 4), 16, '-', "OPERATOR  . . . "},
    {field::kOperator[2], pos::kOperator[2], 2, 'A'},
    {"", at(16, 26), 20, '-', "START POSITION  . . "},
    {field::kStart[2], pos::kStart[2], 5, 'A'},
    {"", at(16, 54), 0, '-'},
    {field::kRecordLengthLabel, at(18, 2), 14, '-', "RECORD LENGTH "},
    {field::kMaxRecordLength, at(18, 17), 5, '-'},
    {field::kMessage1, pos::kMessage1, 79, 'Y'},
    {field::kMessage2, pos::kMessage2, 79, 'Y'},
    {field::kKeyHelp, pos::kKeyHelp, 79, '-'},
};
inline constexpr bms::MapDef kSelectionMaps[] = {{"RLMAPC", kSelectionFields}};
inline constexpr bms::MapsetDef kSelectionMapset{"RLMAPMC", kSelectionMaps};
inline constexpr int kSymbolicLength = 570;
static_assert(bms::symbolicLength(kSelectionMaps[0]) == kSymbolicLength);

}  // namespace rlensc
