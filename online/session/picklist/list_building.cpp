/*
 * Reads the file table or the layout service records in key order, tests names against the generic
 * prefix and turns those admitted into blank-padded queue items. The walks only choose entries;
 * Builder writes them, counts them and keeps the lines of the first page. buildList makes the
 * prefix and the builder, runs one walk and hands the builder's result over. A refused write does
 * not stop a walk, while a read that does not answer Normal ends it with what was gathered until
 * then.
 */
#include "picklist/list_building.h"

#include <algorithm>

#include "bytes/key.h"
#include "formats/control_file.h"
#include "online/conversation.h"
#include "online/file_table.h"

namespace picklist {
namespace {

using Item = ListEntryItem;
// Pattern and candidate are both padded to this length, so that plain string equality compares
// them as blank-padded fields.
constexpr std::size_t kPatternLength = 64;

std::string_view organisationText(char fileType) {
  switch (fileType) {
    case online::file_type::kKeySequenced: return "KSDS";
    case online::file_type::kRelativeRecord: return "RRDS";
    case online::file_type::kEntrySequenced: return "ESDS";
    case online::file_type::kPath: return "INDX";
    default: return "";
  }
}

// The fields leave gaps, such as positions 8 and 9 between name and group name. They are part of
// the line shown, and a new array holds no defined bytes until it is filled.
ListEntry blankEntry() {
  ListEntry entry;
  entry.fill(' ');
  return entry;
}

ListEntry fileEntry(const online::FileTableRecord& record) {
  using online::FileTableEntry;
  ListEntry entry = blankEntry();
  const bytes::Area area(entry);
  area.setText(Item::kName, record.text(FileTableEntry::kFileName));
  area.setText(Item::kGroupName, record.text(FileTableEntry::kGroupName));
  area.setText(Item::kOrganisation, organisationText(record.fileType()));
  area.setText(Item::kFileDescription, record.text(FileTableEntry::kFileDescription));
  std::ranges::copy(record.key(), area.raw(Item::kFileTableKey).begin());
  return entry;
}

// The description is the data name of the layout's first field record, blank when that
// record cannot be read.
ListEntry layoutEntry(cics::Api& cics, std::string_view layoutName) {
  using formats::LayoutFieldRecord;
  std::array<char, formats::kControlRecordLength> record;
  record.fill(' ');
  const std::string key = formats::fieldRecordKey(layoutName, 1);
  std::ranges::copy(key, record.begin());
  (void)online::readControlRecord(cics, record);
  const bytes::Area fieldRecord(record);

  ListEntry entry = blankEntry();
  const bytes::Area area(entry);
  area.setText(Item::kName, layoutName);
  area.setText(Item::kLayoutDescription, fieldRecord.text(LayoutFieldRecord::kDataName));
  return entry;
}

class Builder {
 public:
  Builder(cics::Api& cics, std::string_view queue) : cics_(cics), queue_(queue) {
    for (std::string& line : list_.firstPage) line.assign(static_cast<std::size_t>(Item::kLine.width), ' ');
  }

  void add(const ListEntry& entry) {
    // Counted before the write, so that a list whose writes were all refused still differs from
    // one that no entry matched.
    ++list_.entriesConsidered;
    int item = 0;
    const cics::Resp resp = cics_.writeq({.queue = queue_, .from = entry, .length = Item::kLength, .item = &item});
    if (resp != cics::Resp::Normal) {
      if (list_.refused == cics::Resp::Normal) list_.refused = resp;
      return;
    }
    ++list_.itemsWritten;
    // linesPlaced moves only after a successful write; this keeps page lines and queue items in
    // step.
    if (list_.linesPlaced < kPageLines)
      list_.firstPage[static_cast<std::size_t>(list_.linesPlaced++)].assign(entry.data(), static_cast<std::size_t>(Item::kLine.width));
  }

  // Moves the list out, so it is to be called once, after the walk.
  BuiltList result() { return std::move(list_); }

 private:
  cics::Api& cics_;
  std::string queue_;
  BuiltList list_;
};

// Every file definition in key order whose file is defined to the server.
void walkFiles(cics::Api& cics, const GenericPrefix& prefix, Builder& builder) {
  online::FileTableRecord record;
  // The end of the file table and a read error end the walk alike; the caller is not told which it
  // was.
  for (cics::Resp resp = online::readFirstFileEntry(cics, record); resp == cics::Resp::Normal;
       resp = online::readNextFileEntry(cics, record)) {
    const std::string_view name = record.text(online::FileTableEntry::kFileName);
    if (online::isFileDefined(cics, name) && prefix.admits(name)) builder.add(fileEntry(record));
  }
}

// Every layout service record in key order, that is, by layout name.
void walkLayouts(cics::Api& cics, const GenericPrefix& prefix, Builder& builder) {
  std::array<char, formats::kControlRecordLength> record;
  record.fill('\0');
  std::ranges::copy(formats::kServiceKeyPrefix, record.begin());
  // The record is both the key to start from and the buffer read into, so it is set up again
  // before the next pass.
  while (online::readControlRecord(cics, record, cics::KeyMatch::Gteq) == cics::Resp::Normal) {
    const std::optional<std::string> layout = formats::serviceRecordLayout(record);
    // The keys are in order, so the first record that is not a service record ends the layouts.
    if (!layout) break;
    // The next read must start just after this key: with Gteq the same key would bring the same
    // record back for ever.
    std::string next(record.data(), formats::kControlKeyLength);
    if (prefix.admits(*layout)) builder.add(layoutEntry(cics, *layout));
    if (!bytes::keySuccessor(next)) break;  // the last possible key: nothing can follow it
    record.fill('\0');
    std::ranges::copy(next, record.begin());
  }
}

}  // namespace

GenericPrefix::GenericPrefix(std::string_view genericName) {
  pattern_.assign(genericName.substr(0, kPatternLength));
  pattern_.resize(kPatternLength, ' ');
  const std::size_t searched = std::min<std::size_t>(8, pattern_.size());
  // Only a '*' in the first 8 positions counts, and the last of them is taken: "A*B*" asks for
  // names that start with "A*B". A '*' in the first position leaves length_ at 0, which admits
  // every name.
  const std::size_t star = pattern_.find_last_of('*', searched - 1);
  if (star == std::string::npos) return;
  pattern_[star] = ' ';
  length_ = star;
}

bool GenericPrefix::admits(std::string_view name) const {
  if (length_ == 0) return true;
  // The name is cut to the prefix length and compared with the whole pattern. For "AB*" the name
  // ABCD becomes "AB" and matches; for "AB*C" the C still in the pattern makes the comparison
  // fail.
  std::string candidate(name.substr(0, std::min(length_, name.size())));
  candidate.resize(kPatternLength, ' ');
  return candidate == pattern_;
}

BuiltList buildList(cics::Api& cics, ListKind kind, std::string_view genericName, std::string_view queue) {
  const GenericPrefix prefix(genericName);
  Builder builder(cics, queue);
  if (kind == ListKind::Files)
    walkFiles(cics, prefix, builder);
  else
    walkLayouts(cics, prefix, builder);
  return builder.result();
}

}  // namespace picklist
