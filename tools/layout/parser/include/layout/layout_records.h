// The control-file records of a layout: one field record per stored item, then the
// layout's service record.
#pragma once

#include <string>
#include <string_view>

#include "layout/layout_entry.h"

namespace layout {

// 150 bytes keyed layoutName + "10" + the entry's sequence number.
std::string layoutFieldRecord(std::string_view layoutName, const LayoutEntry& entry);
// 150 bytes keyed by the service prefix and layoutName, holding the number of field records.
std::string layoutServiceRecord(std::string_view layoutName, int fieldCount);

}  // namespace layout
