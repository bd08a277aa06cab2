// Reads a COBOL record description (fixed format: columns 8 to 80 hold the text, a '*' in
// column 7 marks a comment) into the items of a layout. It understands level numbers, data
// names, PIC, the binary and packed usages, OCCURS and REDEFINES, and passes over every
// other word.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "layout/layout_entry.h"

namespace layout {

struct ParsedLayout {
  std::vector<LayoutEntry> entries;  // in sequence order, replicated occurrences included
  std::optional<std::string> failure;  // why the layout cannot be stored
};

ParsedLayout parseDescription(std::span<const std::string> lines);

}  // namespace layout
