// A small map with one field of each kind the rules tell apart.
#pragma once

#include "bms/map.h"

namespace bms::testing {

inline constexpr FieldDef kFields[] = {
    {"", at(0, 30), 13, '-', "R E C L E N S"},
    {"NAME", at(4, 24), 8, ' '},
    {"CODE", at(5, 24), 4, '&', "0000"},
    {"FLAG", at(6, 24), 1, '/'},  // protected, but always sent back
    {"MSG", at(22, 1), 79, '-'},
    {"", at(23, 1), 8, '0', "PF3=EXIT"},
};
inline constexpr MapDef kMap{"TESTMAP", kFields};

}  // namespace bms::testing
