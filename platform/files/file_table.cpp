/*
 * Converts file definitions to and from the fixed layout of FileTableEntry and judges whether a
 * definition makes sense. encodeEntry takes its key field from entryKey, so a record stored under
 * entryKey of the same name and group agrees with its key. decodeEntry rejects an entry just for
 * its length or its entry type; it passes on odd file types and zero lengths, which
 * definitionFault then puts into words.
 */
#include "files/file_table.h"

#include <vector>

namespace files {

using Entry = FileTableEntry;

std::string entryKey(std::string_view fileName, std::string_view group) {
  std::string key(Entry::kKeyLength, ' ');
  bytes::Area area(key);
  area.setText(Entry::kEntryType, std::string(1, Entry::kFileDefinition));
  area.setText(Entry::kFileName, fileName);
  area.setText(Entry::kGroupName, group);
  return key;
}

std::string encodeEntry(const FileDefinition& d) {
  std::string bytes(Entry::kLength, ' ');
  bytes::Area area(bytes);
  const std::string key = entryKey(d.name, d.group);
  area.setText(Entry::kKey, key);
  area.setText(Entry::kFileType, std::string(1, static_cast<char>(d.type)));
  area.setText(Entry::kDataSetName, d.dataSetName);
  area.setText(Entry::kBaseClusterName, d.baseFile);
  area.setNumber(Entry::kKeyPosition, d.keyPosition);
  area.setNumber(Entry::kKeyLengthFigure, d.keyLength);
  area.setNumber(Entry::kMaxRecordLength, d.maxRecordLength);
  area.setNumber(Entry::kSecondRecordLength, d.secondRecordLength);
  area.setText(Entry::kFileDescription, d.description);
  area.setText(Entry::kFileStatus, std::string(1, static_cast<char>(d.status)));
  return bytes;
}

std::optional<FileDefinition> decodeEntry(std::span<const char> bytes) {
  // The shortest entry accepted ends with the second record length; description and status are
  // tested for separately below.
  if (bytes.size() < static_cast<std::size_t>(Entry::kSecondRecordLength.end())) return std::nullopt;
  // Area takes a mutable view; nothing here writes through it.
  std::vector<char> copy(bytes.begin(), bytes.end());
  bytes::Area area(copy);
  if (area.text(Entry::kEntryType)[0] != Entry::kFileDefinition) return std::nullopt;
  FileDefinition d;
  d.name = area.trimmed(Entry::kFileName);
  d.group = area.trimmed(Entry::kGroupName);
  // An unknown letter is kept as it is; definitionFault rejects it after its switch.
  d.type = static_cast<FileType>(area.text(Entry::kFileType)[0]);
  d.dataSetName = area.trimmed(Entry::kDataSetName);
  d.baseFile = area.trimmed(Entry::kBaseClusterName);
  d.keyPosition = static_cast<int>(*area.number(Entry::kKeyPosition));
  d.keyLength = static_cast<int>(*area.number(Entry::kKeyLengthFigure));
  d.maxRecordLength = static_cast<int>(*area.number(Entry::kMaxRecordLength));
  d.secondRecordLength = static_cast<int>(*area.number(Entry::kSecondRecordLength));
  if (copy.size() >= static_cast<std::size_t>(Entry::kFileDescription.end()))
    d.description = area.trimmed(Entry::kFileDescription);
  d.status = FileStatus::Enabled;
  if (copy.size() >= static_cast<std::size_t>(Entry::kFileStatus.end())) {
    const char s = area.text(Entry::kFileStatus)[0];
    // Another character, a blank included, leaves the file Enabled.
    if (s == 'C' || s == 'D' || s == 'U') d.status = static_cast<FileStatus>(s);
  }
  return d;
}

// An empty result means no fault, and the first fault found is the one reported.
std::string definitionFault(const FileDefinition& d) {
  if (d.name.empty() || d.name.size() > 8) return "the file name is not 1 to 8 characters";
  if (d.maxRecordLength < 1) return "the maximum record length is not above 0";
  switch (d.type) {
    case FileType::KeySequenced:
      if (d.keyLength < 1) return "the key length is not above 0";
      if (d.keyPosition < 1) return "the key position is not above 0";
      // Positions count from 1: a key at 1 of length 8 fits a record of 8 (0 + 8), one at 2 does
      // not (1 + 8 = 9).
      if (d.keyPosition - 1 + d.keyLength > d.maxRecordLength)
        return "the key does not lie inside the maximum record length";
      return {};
    // The key figures are not looked at for these types.
    case FileType::RelativeRecord:
    case FileType::EntrySequenced:
    case FileType::AlternatePath: return {};
  }
  return "the file type is not K, R, E or A";
}

}  // namespace files
