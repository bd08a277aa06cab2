// The key-sequenced selection screen: map RLMAP1 of mapset RLMAPM1 (symbolic map of 688
// bytes). Its input fields carry the modified-data tag from the map itself, so each comes
// back on every RECEIVE MAP with what the screen shows, typed over or not.
#pragma once

#include "bms/map.h"
#include "selection_fields.h"

namespace rlens1 {

namespace field {
using namespace selection::field;
inline constexpr std::string_view kKeyLabel = "LBL1";
inline constexpr std::string_view kKeyLength = "KEYLEN";
inline constexpr std::string_view kKeyPositionLabel = "LBL2";
inline constexpr std::string_view kKeyPosition = "KEYPOS";
inline constexpr std::string_view kRecordLengthLabel = "LBL3";
inline constexpr std::string_view kSecondRecordLength = "RECLEN2";
inline constexpr std::string_view kMaxLabel = "LBL4";
}  // namespace field

namespace pos = selection::position;
using bms::at;
using bms::FieldDef;

inline constexpr FieldDef kSelectionFields[] = {
    {"DATE", at(0, 1), 12, '-'},
    {"", at(0, 26), 28, 'Y', "KEY-SEQUENCED FILE SELECTION"},
    {"TIME", at(0, 74), 5, '-'},
    {"", at(4, 2), 20, '-', "FILE NAME . . . . . "},
    {field::kFileName, pos::kFileName, 8, 'A'},
    {"", at(4, 33), 0, '-'},
    {"", at(5, 2), 20, '-', "DATA SET  . . . . . "},
    {field::kDatasetPath, pos::kDatasetPath, 54, '-'},
    {"", at(6, 2), 20, '-', "START KEY . . . . . "},
    {field::kStartKey, pos::kStartKey, 50, 'A'},
    {"", at(6, 75), 0, '-'},
    {"", at(7, 24), 40, '-', "(BLANK: FROM THE FIRST RECORD)"},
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
    {field::kKeyLabel, at(18, 2), 11, '-', "KEY LENGTH "},
    {field::kKeyLength, at(18, 14), 4, '-'},
    {field::kKeyPositionLabel, at(18, 20), 22, '-', "KEY POSITION  . . . . "},
    {field::kKeyPosition, at(18, 43), 5, '-'},
    {field::kRecordLengthLabel, at(19, 2), 19, '-', "RECORD LENGTHS  . ."},
    {field::kSecondRecordLength, at(19, 22), 5, '-'},
    {field::kMaxLabel, at(19, 29), 3, '-', "MAX"},
    {field::kMaxRecordLength, at(19, 33), 5, '-'},
    {field::kMessage1, pos::kMessage1, 79, 'Y'},
    {field::kMessage2, pos::kMessage2, 79, 'Y'},
    {field::kKeyHelp, pos::kKeyHelp, 79, '-'},
};
inline constexpr bms::MapDef kSelectionMaps[] = {{"RLMAP1", kSelectionFields}};
inline constexpr bms::MapsetDef kSelectionMapset{"RLMAPM1", kSelectionMaps};
inline constexpr int kSymbolicLength = 688;
static_assert(bms::symbolicLength(kSelectionMaps[0]) == kSymbolicLength);

}  // namespace rlens1
