// ListEntryItem: one 100-byte item of a pick-list queue (RLQA or RLN1 + terminal id) per
// entry of the list, in the order the list shows them. Its first 79 bytes are exactly the
// line shown on the screen.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "bytes/layout.h"

namespace picklist {

struct ListEntryItem {
  using Field = bytes::Field;
  using Rep = bytes::Rep;

  static constexpr int kLength = 100;
  // What the list line shows.
  static constexpr Field kLine{"line", 0, 79, Rep::Text};
  // Both forms start with the name: a file's name in the server, or a layout's name.
  static constexpr Field kName{"name", 0, 8, Rep::Text};

  // File form.
  static constexpr Field kGroupName{"groupName", 10, 8, Rep::Text};
  // "KSDS", "RRDS", "ESDS", "INDX", or blanks for a type of no known organisation.
  static constexpr Field kOrganisation{"organisation", 20, 4, Rep::Text};
  static constexpr Field kFileDescription{"fileDescription", 26, 30, Rep::Text};
  // The entry's 21-byte file-table key, which reads the entry again when it is chosen.
  static constexpr Field kFileTableKey{"fileTableKey", 79, 21, Rep::Raw};

  // Layout form: the data name of the layout's first field record.
  static constexpr Field kLayoutDescription{"layoutDescription", 10, 30, Rep::Text};

  static constexpr Field kFileFields[] = {kName, kGroupName, kOrganisation, kFileDescription, kFileTableKey};
  static constexpr Field kLayoutFields[] = {kName, kLayoutDescription};
};

using ListEntry = std::array<char, ListEntryItem::kLength>;

}  // namespace picklist
