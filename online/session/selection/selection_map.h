// The rows both selection maps share, in map order: the file, the read limit and the three
// conditions, the message lines. Each map puts its own title, start field and figures
// between them (joinFields).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "bms/map.h"
#include "selection_fields.h"

namespace selection {

using bms::at;
using bms::FieldDef;

// An input field's attribute: unprotected with the modified-data tag on, so that the field
// comes back on every RECEIVE MAP, typed over or not. Each input field is ended by the
// next field's attribute byte, so nothing typed runs past it.
inline constexpr char kInputAttribute = 'A';

inline constexpr std::array kFileRows = {
    FieldDef{"", at(4, 2), 20, '-', "FILE NAME . . . . . "},
    FieldDef{field::kFileName, position::kFileName, 8, kInputAttribute},
    FieldDef{"", at(4, 33), 0, '-'},
    FieldDef{"", at(5, 2), 20, '-', "DATA SET  . . . . . "},
    FieldDef{field::kDatasetPath, position::kDatasetPath, 54, '-'},
};

inline constexpr std::array kConditionRows = {
    FieldDef{"", at(9, 2), 25, '-', "RECORDS TO READ . . . . ."},
    FieldDef{field::kReadLimit, position::kReadLimit, 5, kInputAttribute},
    FieldDef{"", at(9, 35), 22, '-', "(BLANK OR 0: NO LIMIT)"},
    FieldDef{"", at(10, 2), 68, '-', "CONDITIONS: \"STRING\", X\"HEX DIGITS\" OR TEXT WITHOUT BLANKS"},
    FieldDef{"", at(11, 2), 30, '-', "STRING 1  . . . . . . . . . . "},
    FieldDef{field::kString[0], position::kString[0], 40, kInputAttribute},
    FieldDef{"", at(11, 75), 0, '-'},
    FieldDef{"", at(12, 4), 16, '-', "OPERATOR  . . . "},
    FieldDef{field::kOperator[0], position::kOperator[0], 2, kInputAttribute},
    FieldDef{"", at(12, 26), 20, '-', "START POSITION  . . "},
    FieldDef{field::kStart[0], position::kStart[0], 5, kInputAttribute},
    FieldDef{"", at(12, 54), 9, '-', "AND/OR . "},
    FieldDef{field::kConnector[0], position::kConnector[0], 3, kInputAttribute},
    FieldDef{"", at(12, 69), 0, '-'},
    FieldDef{"", at(13, 2), 30, '-', "STRING 2  . . . . . . . . . . "},
    FieldDef{field::kString[1], position::kString[1], 40, kInputAttribute},
    FieldDef{"", at(13, 75), 0, '-'},
    FieldDef{"", at(14, 4), 16, '-', "OPERATOR  . . . "},
    FieldDef{field::kOperator[1], position::kOperator[1], 2, kInputAttribute},
    FieldDef{"", at(14, 26), 20, '-', "START POSITION  . . "},
    FieldDef{field::kStart[1], position::kStart[1], 5, kInputAttribute},
    FieldDef{"", at(14, 54), 9, '-', "AND/OR . "},
    FieldDef{field::kConnector[1], position::kConnector[1], 3, kInputAttribute},
    FieldDef{"", at(14, 69), 0, '-'},
    FieldDef{"", at(15, 2), 30, '-', "STRING 3  . . . . . . . . . . "},
    FieldDef{field::kString[2], position::kString[2], 40, kInputAttribute},
    FieldDef{"", at(15, 75), 0, '-'},
    FieldDef{"", at(16, 4), 16, '-', "OPERATOR  . . . "},
    FieldDef{field::kOperator[2], position::kOperator[2], 2, kInputAttribute},
    FieldDef{"", at(16, 26), 20, '-', "START POSITION  . . "},
    FieldDef{field::kStart[2], position::kStart[2], 5, kInputAttribute},
    FieldDef{"", at(16, 54), 0, '-'},
};

inline constexpr std::array kMessageRows = {
    FieldDef{field::kMessage1, position::kMessage1, kMessageLength, 'Y'},
    FieldDef{field::kMessage2, position::kMessage2, kMessageLength, 'Y'},
    FieldDef{field::kKeyHelp, position::kKeyHelp, kMessageLength, '-'},
};

// The parts of a map, one after the other.
template <std::size_t... N>
constexpr std::array<FieldDef, (N + ...)> joinFields(const std::array<FieldDef, N>&... parts) {
  std::array<FieldDef, (N + ...)> all{};
  std::size_t next = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(next)), next += N), ...);
  return all;
}

}  // namespace selection
