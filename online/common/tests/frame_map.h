// The screen of the frame test's program.
#pragma once

#include "bms/map.h"

namespace frame_test {

inline constexpr bms::FieldDef kFields[] = {
    {"DATE", bms::at(0, 1), 12, '-'},
    {"TIME", bms::at(0, 74), 5, '-'},
    {"MSG", bms::at(20, 1), 79, 'Y'},
};
inline constexpr bms::MapDef kMaps[] = {{"TSTFRM", kFields}};
inline constexpr bms::MapsetDef kMapset{"TSTFRMS", kMaps};

}  // namespace frame_test
