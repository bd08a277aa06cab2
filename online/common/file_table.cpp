/*
 * Reads file-table entries through one record area whose leading bytes serve both as the search
 * key and as the place where the found key arrives. Each lookup puts a key there, reads, and then
 * narrows the response, so a record of the wrong kind or name comes back as NotFnd. A walk depends
 * on this sharing: readNextFileEntry goes on from whatever key the last read left. The figures of
 * an entry pass through fileFigures before setFileFigures stores them for the session.
 */
#include "online/file_table.h"

#include <algorithm>
#include <string>

#include "bytes/codec.h"
#include "bytes/key.h"

namespace online {
namespace {

using Entry = FileTableEntry;

// The key must already be in the entry. It overlaps the INTO area, so a successful read replaces
// it with the key of the record found.
cics::Resp readEntry(cics::Api& cics, FileTableRecord& entry, cics::KeyMatch match) {
  int length = Entry::kLength;
  auto area = entry.bytes();
  return cics.read({.file = Entry::kTable,
                    .into = area,
                    .length = &length,
                    .ridfld = area.first(Entry::kKeyLength),
                    .match = match});
}

// A GTEQ read can run past the last file definition into another entry type and still be Normal;
// that case becomes NotFnd, and other responses pass unchanged.
cics::Resp fileDefinitionOnly(cics::Resp resp, const FileTableRecord& entry) {
  if (resp != cics::Resp::Normal) return resp;
  return entry.isFileDefinition() ? resp : cics::Resp::NotFnd;
}

void setKey(FileTableRecord& entry, std::span<const char> key) {
  std::copy_n(key.begin(), Entry::kKeyLength, entry.bytes().begin());
}

}  // namespace

std::string_view FileTableRecord::text(const bytes::Field& f) const {
  return {bytes_.data() + f.offset, static_cast<std::size_t>(f.width)};
}

int FileTableRecord::figure(const bytes::Field& f) const {
  // Two bytes are decoded whatever width the field states.
  return bytes::native16::decode(std::span<const char>(bytes_).subspan(static_cast<std::size_t>(f.offset), 2));
}

std::optional<FileFigures> fileFigures(const FileTableRecord& entry) {
  const FileFigures f{entry.figure(Entry::kKeyPosition), entry.figure(Entry::kKeyLengthFigure),
                      entry.figure(Entry::kMaxRecordLength), entry.figure(Entry::kSecondRecordLength)};
  if (f.keyPosition < 0 || f.keyLength < 0 || f.secondRecordLength < 0) return std::nullopt;
  if (f.maxRecordLength < 1 || f.maxRecordLength > kMaxRecordLength) return std::nullopt;
  // Key figures are not checked further here, as only the record length has to exceed the prefix:
  // 5 is the smallest accepted.
  if (entry.fileType() == file_type::kRelativeRecord)
    return f.maxRecordLength > kRelativeRecordPrefix ? std::optional(f) : std::nullopt;
  // Key positions count from 1: position 5 with length 10 ends at byte 14, so it fits a 14-byte
  // record but not a 13-byte one.
  const bool keyFits = f.keyLength >= 1 && f.keyLength <= kMaxKeyLength && f.keyPosition >= 1 &&
                       f.keyPosition - 1 + f.keyLength <= f.maxRecordLength;
  return keyFits ? std::optional(f) : std::nullopt;
}

void setFileFigures(SessionCommareaCopy& commarea, const FileFigures& figures) {
  commarea.setNumber(SessionCommarea::kKeyPosition, figures.keyPosition);
  // A key length of 1024, possible for a relative-record file, is stored as 24.
  commarea.setNumber(SessionCommarea::kKeyLength, figures.keyLength % 1000);
  commarea.setNumber(SessionCommarea::kMaxRecordLength, figures.maxRecordLength);
  commarea.setNumber(SessionCommarea::kSecondRecordLength, figures.secondRecordLength);
}

namespace {
// Longer names are cut to 8, so the result can be compared with the whole name field.
std::string paddedName(std::string_view name) {
  std::string padded(name.substr(0, 8));
  padded.resize(8, ' ');
  return padded;
}
}  // namespace

cics::Resp readFileEntryFrom(cics::Api& cics, std::string_view name, FileTableRecord& entry) {
  std::string key(Entry::kKeyLength, '\0');
  key[0] = kFileDefinitionEntry;
  // The zero bytes left after the name sort lowest, so the read reaches the first entry of that
  // name.
  key.replace(1, 8, paddedName(name));
  setKey(entry, key);
  return fileDefinitionOnly(readEntry(cics, entry, cics::KeyMatch::Gteq), entry);
}

cics::Resp findFileEntry(cics::Api& cics, std::string_view name, FileTableRecord& entry) {
  const cics::Resp resp = readFileEntryFrom(cics, name, entry);
  if (resp != cics::Resp::Normal) return resp;
  // Looking for "PAY" may land on "PAYROLL"; the result is then NotFnd although the entry holds
  // the other file's data.
  return entry.text(Entry::kFileName) == paddedName(name) ? resp : cics::Resp::NotFnd;
}

cics::Resp readFileEntry(cics::Api& cics, std::span<const char> key, FileTableRecord& entry) {
  // Refused before setKey, which copies the full key length without a check of its own. The entry
  // stays untouched.
  if (key.size() < static_cast<std::size_t>(Entry::kKeyLength)) return cics::Resp::InvReq;
  setKey(entry, key);
  return readEntry(cics, entry, cics::KeyMatch::Equal);
}

cics::Resp readBaseFileEntry(cics::Api& cics, const FileTableRecord& path, FileTableRecord& base) {
  std::string key(path.key().begin(), path.key().end());
  const auto& name = Entry::kBaseClusterName;
  // Only the name changes; the entry type and the bytes after the name stay the path's own. The
  // key is a separate copy, so filling base cannot disturb it.
  key.replace(static_cast<std::size_t>(Entry::kFileName.offset), 8, path.text(name));
  return readFileEntry(cics, key, base);
}

cics::Resp readFirstFileEntry(cics::Api& cics, FileTableRecord& entry) {
  std::string key(Entry::kKeyLength, '\0');
  key[0] = kFileDefinitionEntry;
  setKey(entry, key);
  return fileDefinitionOnly(readEntry(cics, entry, cics::KeyMatch::Gteq), entry);
}

cics::Resp readNextFileEntry(cics::Api& cics, FileTableRecord& entry) {
  // Steps the key in place, so the entry must still hold the key last read; without the step, GTEQ
  // would return the same entry again.
  if (!bytes::keySuccessor(entry.bytes().first(Entry::kKeyLength))) return cics::Resp::EndFile;
  return fileDefinitionOnly(readEntry(cics, entry, cics::KeyMatch::Gteq), entry);
}

// Any response other than Normal counts as not defined, whatever its cause.
bool isFileDefined(cics::Api& cics, std::string_view name) {
  // The name is blank-padded to 8; the server knows it without the padding.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return cics.inquireFile(name) == cics::Resp::Normal;
}

}  // namespace online
