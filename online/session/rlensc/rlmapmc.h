// The relative-record selection screen: map RLMAPC of mapset RLMAPMC (symbolic map of 570
// bytes): the shared rows of selection_map.h with the start record number and the record
// length.
#pragma once

#include "selection_map.h"

namespace rlensc {

namespace field {
using namespace selection::field;
inline constexpr std::string_view kRecordLengthLabel = "LBLC";
}  // namespace field

using selection::at;
using selection::FieldDef;

inline constexpr std::array kSelectionFields = selection::joinFields(
    std::array{
        FieldDef{"DATE", at(0, 1), 12, '-'},
        FieldDef{"", at(0, 25), 30, 'Y', "RELATIVE-RECORD FILE SELECTION"},
        FieldDef{"TIME", at(0, 74), 5, '-'},
    },
    selection::kFileRows,
    std::array{
        FieldDef{"", at(6, 2), 20, '-', "START RECORD NUMBER "},
        FieldDef{field::kStartRecord, selection::position::kStartKey, 5, selection::kInputAttribute},
        FieldDef{"", at(6, 30), 0, '-'},
    },
    selection::kConditionRows,
    std::array{
        FieldDef{field::kRecordLengthLabel, at(18, 2), 14, '-', "RECORD LENGTH "},
        FieldDef{field::kMaxRecordLength, at(18, 17), 5, '-'},
    },
    selection::kMessageRows);
inline constexpr bms::MapDef kSelectionMaps[] = {{"RLMAPC", kSelectionFields}};
inline constexpr bms::MapsetDef kSelectionMapset{"RLMAPMC", kSelectionMaps};
static_assert(bms::symbolicLength(kSelectionMaps[0]) == 570);

}  // namespace rlensc
