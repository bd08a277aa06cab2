// Screen geometry shared by map definitions, the streams and the screen model.
#pragma once

namespace bms {

inline constexpr int kRows = 24;
inline constexpr int kColumns = 80;
inline constexpr int kScreenSize = kRows * kColumns;

// Screen position of row, column (both from 0) on a screen `columns` wide: the position the
// programs' cursor uses. Printer maps are wider and pass their own width.
constexpr int at(int row, int column, int columns = kColumns) { return row * columns + column; }

}  // namespace bms
