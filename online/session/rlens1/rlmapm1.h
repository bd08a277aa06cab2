// The key-sequenced selection screen: map RLMAP1 of mapset RLMAPM1 (symbolic map of 688
// bytes): the shared rows of selection_map.h with the start key and the key figures.
#pragma once

#include "selection_map.h"

namespace rlens1 {

namespace field {
using namespace selection::field;
// The LBL fields hold constant text but carry names, so that the program can reach them at run
// time, as RLENS1 does through its list of label fields.
inline constexpr std::string_view kKeyLabel = "LBL1";
inline constexpr std::string_view kKeyLength = "KEYLEN";
inline constexpr std::string_view kKeyPositionLabel = "LBL2";
inline constexpr std::string_view kKeyPosition = "KEYPOS";
inline constexpr std::string_view kRecordLengthLabel = "LBL3";
inline constexpr std::string_view kSecondRecordLength = "RECLEN2";
inline constexpr std::string_view kMaxLabel = "LBL4";
}  // namespace field

using selection::at;
using selection::FieldDef;

// A field starts with its attribute byte at the given position, and its text follows one column
// later. LBL1 at column 2 with 11 characters therefore ends in column 13, and KEYLEN can start at
// 14. The field of length zero at (6, 75) is just such an attribute byte: it ends the input area
// of the start key.
inline constexpr std::array kSelectionFields = selection::joinFields(
    std::array{
        FieldDef{"DATE", at(0, 1), 12, '-'},
        FieldDef{"", at(0, 26), 28, 'Y', "KEY-SEQUENCED FILE SELECTION"},
        FieldDef{"TIME", at(0, 74), 5, '-'},
    },
    selection::kFileRows,
    std::array{
        FieldDef{"", at(6, 2), 20, '-', "START KEY . . . . . "},
        FieldDef{field::kStartKey, selection::position::kStartKey, 50, selection::kInputAttribute},
        FieldDef{"", at(6, 75), 0, '-'},
        FieldDef{"", at(7, 24), 40, '-', "(BLANK: FROM THE FIRST RECORD)"},
    },
    selection::kConditionRows,
    std::array{
        FieldDef{field::kKeyLabel, at(18, 2), 11, '-', "KEY LENGTH "},
        FieldDef{field::kKeyLength, at(18, 14), 4, '-'},
        FieldDef{field::kKeyPositionLabel, at(18, 20), 22, '-', "KEY POSITION  . . . . "},
        FieldDef{field::kKeyPosition, at(18, 43), 5, '-'},
        FieldDef{field::kRecordLengthLabel, at(19, 2), 19, '-', "RECORD LENGTHS  . ."},
        FieldDef{field::kSecondRecordLength, at(19, 22), 5, '-'},
        FieldDef{field::kMaxLabel, at(19, 29), 3, '-', "MAX"},
        FieldDef{field::kMaxRecordLength, at(19, 33), 5, '-'},
    },
    selection::kMessageRows);
inline constexpr bms::MapDef kSelectionMaps[] = {{"RLMAP1", kSelectionFields}};
inline constexpr bms::MapsetDef kSelectionMapset{"RLMAPM1", kSelectionMaps};
// Named fields count in this length, so adding or resizing one stops the build here until the
// figure is changed as well.
static_assert(bms::symbolicLength(kSelectionMaps[0]) == 688);

}  // namespace rlens1
