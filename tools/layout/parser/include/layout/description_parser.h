// Reads a COBOL record description in fixed format (see source_text.h) into the items of a
// layout, placed as the compiler places them. A description it cannot lay out so is
// refused with the line and what could not be read; nothing of it is kept.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "layout/layout_entry.h"

namespace layout {

struct ParsedLayout {
  std::vector<LayoutEntry> entries;  // in sequence order, replicated occurrences included
  // One line for every item stored in a form other than its own, or moved by slack bytes.
  std::vector<std::string> notes;
  std::optional<std::string> failure;  // why the layout cannot be stored
};

ParsedLayout parseDescription(std::span<const std::string> lines);

}  // namespace layout
