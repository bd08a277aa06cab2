#include "files/file_table.h"

#include <vector>

namespace files {

std::string entryKey(std::string_view fileName, std::string_view group) {
  std::string key(entry::kEntryKeyLength, ' ');
  bytes::Area area(key);
  area.setText(entry::kEntryType, "F");
  area.setText(entry::kFileName, fileName);
  area.setText(entry::kGroupName, group);
  return key;
}

std::string encodeEntry(const FileDefinition& d) {
  std::string bytes(entry::kLength, ' ');
  bytes::Area area(bytes);
  const std::string key = entryKey(d.name, d.group);
  area.setText(entry::kKey, key);
  area.setText(entry::kFileType, std::string(1, static_cast<char>(d.type)));
  area.setText(entry::kDataSetName, d.dataSetName);
  area.setText(entry::kBaseClusterName, d.baseFile);
  area.setNumber(entry::kKeyPosition, d.keyPosition);
  area.setNumber(entry::kKeyLength, d.keyLength);
  area.setNumber(entry::kMaxRecordLength, d.maxRecordLength);
  area.setNumber(entry::kSecondRecordLength, d.secondRecordLength);
  area.setText(entry::kFileDescription, d.description);
  area.setText(entry::kFileStatus, std::string(1, static_cast<char>(d.status)));
  return bytes;
}

std::optional<FileDefinition> decodeEntry(std::span<const char> bytes) {
  if (bytes.size() < static_cast<std::size_t>(entry::kSecondRecordLength.end())) return std::nullopt;
  // Area takes a mutable view; nothing here writes through it.
  std::vector<char> copy(bytes.begin(), bytes.end());
  bytes::Area area(copy);
  if (area.text(entry::kEntryType) != "F") return std::nullopt;
  FileDefinition d;
  d.name = area.trimmed(entry::kFileName);
  d.group = area.trimmed(entry::kGroupName);
  d.type = static_cast<FileType>(area.text(entry::kFileType)[0]);
  d.dataSetName = area.trimmed(entry::kDataSetName);
  d.baseFile = area.trimmed(entry::kBaseClusterName);
  d.keyPosition = static_cast<int>(*area.number(entry::kKeyPosition));
  d.keyLength = static_cast<int>(*area.number(entry::kKeyLength));
  d.maxRecordLength = static_cast<int>(*area.number(entry::kMaxRecordLength));
  d.secondRecordLength = static_cast<int>(*area.number(entry::kSecondRecordLength));
  if (copy.size() >= static_cast<std::size_t>(entry::kFileDescription.end()))
    d.description = area.trimmed(entry::kFileDescription);
  d.status = FileStatus::Enabled;
  if (copy.size() >= static_cast<std::size_t>(entry::kFileStatus.end())) {
    const char s = area.text(entry::kFileStatus)[0];
    if (s == 'C' || s == 'D' || s == 'U') d.status = static_cast<FileStatus>(s);
  }
  return d;
}

std::string definitionFault(const FileDefinition& d) {
  if (d.name.empty() || d.name.size() > 8) return "the file name is not 1 to 8 characters";
  if (d.maxRecordLength < 1) return "the maximum record length is not above 0";
  switch (d.type) {
    case FileType::KeySequenced:
      if (d.keyLength < 1) return "the key length is not above 0";
      if (d.keyPosition < 1) return "the key position is not above 0";
      if (d.keyPosition - 1 + d.keyLength > d.maxRecordLength)
        return "the key does not lie inside the maximum record length";
      return {};
    case FileType::RelativeRecord:
    case FileType::EntrySequenced:
    case FileType::AlternatePath: return {};
  }
  return "the file type is not K, R, E or A";
}

}  // namespace files
