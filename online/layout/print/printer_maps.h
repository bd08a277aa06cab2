// The printer map RLPRNM of the two page formats: mapset RLPR11M (22 lines of 131
// characters) and RLPR12M, which sends the same 22 lines at the same offsets in its symbolic
// map and two more fields that stay empty. A page goes out as three maps of 22 lines.
#pragma once

#include <array>
#include <string_view>

#include "bms/map.h"

namespace print {

inline constexpr std::string_view kMapName = "RLPRNM";
inline constexpr int kLinesPerMap = 22;
inline constexpr int kPrintLineLength = 131;
// The line's attribute byte stands before its 131 characters.
inline constexpr int kMapColumns = kPrintLineLength + 1;

namespace detail {

using bms::FieldDef;

// Format 12's two extra lines stand to the right of the first two, on a wider sheet, so
// that its maps print 22 lines as format 11's do and a page keeps its 66 lines.
inline constexpr int kWideColumns = 2 * kMapColumns;

constexpr FieldDef line(std::string_view name, int row, int columns, int column = 1) {
  return {name, bms::at(row, column, columns), kPrintLineLength, '-'};
}

#define PRINT_LINES(columns)                                                                  \
  line("LINE01", 0, columns), line("LINE02", 1, columns), line("LINE03", 2, columns),          \
      line("LINE04", 3, columns), line("LINE05", 4, columns), line("LINE06", 5, columns),      \
      line("LINE07", 6, columns), line("LINE08", 7, columns), line("LINE09", 8, columns),      \
      line("LINE10", 9, columns), line("LINE11", 10, columns), line("LINE12", 11, columns),    \
      line("LINE13", 12, columns), line("LINE14", 13, columns), line("LINE15", 14, columns),   \
      line("LINE16", 15, columns), line("LINE17", 16, columns), line("LINE18", 17, columns),   \
      line("LINE19", 18, columns), line("LINE20", 19, columns), line("LINE21", 20, columns),   \
      line("LINE22", 21, columns)

inline constexpr FieldDef kLines11[] = {PRINT_LINES(kMapColumns)};
inline constexpr FieldDef kLines12[] = {PRINT_LINES(kWideColumns), line("LINE23", 0, kWideColumns, kMapColumns + 1),
                                        line("LINE24", 1, kWideColumns, kMapColumns + 1)};

#undef PRINT_LINES

}  // namespace detail

inline constexpr bms::MapDef kFormat11Maps[] = {{kMapName, detail::kLines11, kLinesPerMap, kMapColumns, false}};
inline constexpr bms::MapDef kFormat12Maps[] = {{kMapName, detail::kLines12, kLinesPerMap, detail::kWideColumns, false}};

inline constexpr bms::MapsetDef kFormat11{"RLPR11M", kFormat11Maps};
inline constexpr bms::MapsetDef kFormat12{"RLPR12M", kFormat12Maps};

static_assert(bms::symbolicLength(kFormat11Maps[0]) == 2960);
static_assert(bms::symbolicLength(kFormat12Maps[0]) == 3228);

}  // namespace print
