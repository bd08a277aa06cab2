// Building a pick list: one walk over the file table FAACTFTB (file list) or over the
// layout service records of RLFILE (layout list), writing one ListEntryItem per entry that
// passes the tests to the list queue and keeping the first page's lines on the way.
//
// The caller deletes the queue first. An entry the queue refuses is left off the page as
// well, so that page line n is always queue item n; the first refusal is reported.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cics/api.h"
#include "picklist/list_entry_item.h"
#include "picklist/rlmapma.h"

namespace picklist {

enum class ListKind { Files, Layouts };

// The generic name typed on the menu: a prefix and its '*'. A blank name, or one without
// '*', admits every name; characters after the '*' admit none.
class GenericPrefix {
 public:
  explicit GenericPrefix(std::string_view genericName);
  bool admits(std::string_view name) const;

 private:
  std::string pattern_;  // the name with its last '*' blanked, padded to 64
  std::size_t length_ = 0;
};

struct BuiltList {
  int entriesConsidered = 0;  // entries that passed the tests
  int itemsWritten = 0;       // entries the queue took: items 1 to itemsWritten
  std::array<std::string, kPageLines> firstPage;  // items 1 to 16, as lines; blank beyond
  int linesPlaced = 0;
  cics::Resp refused = cics::Resp::Normal;  // the response of the first WRITEQ refused
};

BuiltList buildList(cics::Api& cics, ListKind kind, std::string_view genericName, std::string_view queue);

}  // namespace picklist
