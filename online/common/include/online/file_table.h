// The server's file-definition table FAACTFTB as the online programs read it: how a file's
// entry is found, read, walked, and whether the file is defined at all.
//
// Every read goes INTO a 1600-byte FileTableRecord with RIDFLD its first 21 bytes and
// LENGTH 1600, and returns its response; the callers report a failure in their own words.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "bytes/layout.h"
#include "cics/api.h"
#include "files/file_table.h"
#include "online/session_commarea.h"

namespace online {

// The entry is file control's own description of it.
using files::FileTableEntry;

namespace file_type {
using files::FileType;
inline constexpr char kKeySequenced = static_cast<char>(FileType::KeySequenced);      // "KSDS"
inline constexpr char kRelativeRecord = static_cast<char>(FileType::RelativeRecord);  // "RRDS"
inline constexpr char kEntrySequenced = static_cast<char>(FileType::EntrySequenced);  // "ESDS": not supported
inline constexpr char kPath = static_cast<char>(FileType::AlternatePath);  // "INDX": an alternate-index path
}  // namespace file_type
inline constexpr char kFileDefinitionEntry = FileTableEntry::kFileDefinition;

// The 1600-byte area a file-table entry is read into.
class FileTableRecord {
 public:
  FileTableRecord() { bytes_.fill('\0'); }

  std::span<char> bytes() { return bytes_; }
  std::span<const char> key() const { return std::span<const char>(bytes_).first(FileTableEntry::kKeyLength); }
  std::string_view text(const bytes::Field& f) const;
  char fileType() const { return text(FileTableEntry::kFileType).front(); }
  bool isFileDefinition() const { return text(FileTableEntry::kEntryType).front() == kFileDefinitionEntry; }
  int figure(const bytes::Field& f) const;  // one of the four native 16-bit figures

 private:
  std::array<char, FileTableEntry::kLength> bytes_;
};

// The programs' buffers: a key item of the record list is at most 256 bytes, a record read
// at most 32767; the relative-record programs work with lengths 4 less than the figures.
inline constexpr int kMaxKeyLength = 256;
inline constexpr int kMaxRecordLength = 32767;
inline constexpr int kRelativeRecordPrefix = 4;

struct FileFigures {
  int keyPosition;
  int keyLength;
  int maxRecordLength;
  int secondRecordLength;
};

// The entry's figures when the programs can work with them: for a key-sequenced file or a
// path, a key of 1 to 256 bytes lying inside a record of at most 32767 bytes; for a
// relative-record file, a record longer than the 4 bytes the programs take off. nullopt
// otherwise: the file is refused rather than read past an area.
std::optional<FileFigures> fileFigures(const FileTableRecord& entry);
// What the menu and the pick lists say when they refuse a file by its figures.
inline constexpr std::string_view kUnsupportedFiguresText = "UNSUPPORTED FILE DEFINITION";

// The figures into the SessionCommarea as display digits (keyLength its last three).
void setFileFigures(SessionCommareaCopy& commarea, const FileFigures& figures);

// Finds a file's entry by name: READ GTEQ from 'F' + the name + 12 X'00', accepted only
// when it lands on an entry with exactly that name (a longer name, the next file or an
// entry of another kind give NOTFND).
cics::Resp findFileEntry(cics::Api& cics, std::string_view name, FileTableRecord& entry);

// Reads GTEQ from 'F' + the name + 12 X'00': the first file definition at or after the
// name, whatever its name (NOTFND when the entry reached is of another kind).
cics::Resp readFileEntryFrom(cics::Api& cics, std::string_view name, FileTableRecord& entry);

// Reads an entry by its full 21-byte key.
cics::Resp readFileEntry(cics::Api& cics, std::span<const char> key, FileTableRecord& entry);

// Reads the base file's entry of an alternate-index path: 'F' + baseClusterName + the
// path's key bytes 9 to 20.
cics::Resp readBaseFileEntry(cics::Api& cics, const FileTableRecord& path, FileTableRecord& base);

// The walk over the file definitions in key order. readFirstFileEntry starts from 'F' and
// 20 X'00'; readNextFileEntry reads GTEQ from the successor of the key in `entry`. Both
// give NORMAL only for a file definition; anything else, ENDFILE included when the key has
// no successor, ends the walk.
cics::Resp readFirstFileEntry(cics::Api& cics, FileTableRecord& entry);
cics::Resp readNextFileEntry(cics::Api& cics, FileTableRecord& entry);

// Whether a file of this name is defined to the server.
bool isFileDefined(cics::Api& cics, std::string_view name);

}  // namespace online
