// Gives every item of a record description its place in the record, as the compiler lays
// the description out: start positions, the overlays of REDEFINES, the slack bytes of SYNC,
// the stored copies of an OCCURS group, a group's usage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/layout_entry.h"
#include "layout/picture.h"

namespace layout {

// One complete data description entry as the parser read it.
struct DescribedItem {
  int line = 0;             // where the entry begins
  std::string levelNumber;  // two digits
  std::string dataName;     // as written; FILLER for an item without a name
  std::optional<std::string> picture;
  std::optional<Usage> usage;  // the entry's own usage clause
  bool synchronized = false;
  std::optional<SignPosition> sign;  // its SIGN clause
  std::optional<std::int64_t> occursCount;  // the highest number of occurrences
  bool occursDepending = false;
  std::optional<std::string> redefinedName;
};

struct LaidOut {
  std::vector<LayoutEntry> entries;  // in sequence order, replicated occurrences included
  // One line for every item stored in a form other than its own, or moved by slack bytes.
  std::vector<std::string> notes;
  std::optional<std::string> failure;  // why the layout cannot be stored
};

class LayoutBuilder {
 public:
  // Stored items of one layout, copies included; the readers of layouts size their tables
  // by it.
  static constexpr std::size_t kMaxItems = 800;
  // Positions and lengths are stored as five digits.
  static constexpr std::int64_t kMaxFigure = 99999;
  // The compiler's largest numbers: positions of any number (9 and P), digits of a binary
  // one.
  static constexpr std::int64_t kMaxNumberPositions = 38;
  static constexpr std::int64_t kMaxBinaryDigits = 18;

  static LaidOut layOut(const std::vector<DescribedItem>& items);
};

}  // namespace layout
