// The file table FAACTFTB: one record per file definition, keyed and laid out as the
// programs read it, with READ GTEQ into a 1600-byte area.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bytes/layout.h"

namespace files {

inline constexpr std::string_view kFileTableName = "FAACTFTB";

enum class FileType : char {
  KeySequenced = 'K',
  RelativeRecord = 'R',
  EntrySequenced = 'E',
  AlternatePath = 'A',  // an alternate-index path over a base file
};

// How a definition is installed. The programs never read this byte; the server does when
// it installs the table's definitions at start.
enum class FileStatus : char {
  Enabled = ' ',       // open and enabled ('O' reads the same)
  Closed = 'C',        // defined, but its commands answer NOTOPEN
  Disabled = 'D',      // defined, but its commands answer DISABLED
  NotInstalled = 'U',  // in the table only: the server does not define the file
};

namespace entry {
using bytes::Field;
using bytes::Rep;

inline constexpr int kLength = 1600;  // the area the programs read an entry into
inline constexpr int kEntryKeyLength = 21;

inline constexpr Field kKey{"key", 0, 21, Rep::Raw};  // entryType, fileName, 4 bytes, groupName
inline constexpr Field kEntryType{"entryType", 0, 1, Rep::Text};  // 'F' for a file definition
inline constexpr Field kFileName{"fileName", 1, 8, Rep::Text};
inline constexpr Field kKeyFiller{"keyFiller", 9, 4, Rep::Raw};   // part of the key, blanks
inline constexpr Field kGroupName{"groupName", 13, 8, Rep::Text};
inline constexpr Field kFileType{"fileType", 22, 1, Rep::Text};   // FileType
inline constexpr Field kDataSetName{"dataSetName", 24, 54, Rep::Text};  // C:\...\NAME.VSM
inline constexpr Field kBaseClusterName{"baseClusterName", 84, 8, Rep::Text};  // type 'A': base file
inline constexpr Field kKeyPosition{"keyPosition", 94, 2, Rep::Native16};      // 1-based
inline constexpr Field kKeyLength{"keyLength", 96, 2, Rep::Native16};
inline constexpr Field kMaxRecordLength{"maxRecordLength", 102, 2, Rep::Native16};
inline constexpr Field kSecondRecordLength{"secondRecordLength", 104, 2, Rep::Native16};
inline constexpr Field kFileDescription{"fileDescription", 504, 30, Rep::Text};
inline constexpr Field kFileStatus{"fileStatus", 540, 1, Rep::Text};  // FileStatus

inline constexpr std::array kFields{kKey,          kEntryType,       kFileName,        kKeyFiller,
                                    kGroupName,    kFileType,        kDataSetName,     kBaseClusterName,
                                    kKeyPosition,  kKeyLength,      kMaxRecordLength, kSecondRecordLength,
                                    kFileDescription, kFileStatus};
}  // namespace entry

struct FileDefinition {
  std::string name = {};   // up to 8 characters
  std::string group = "RECLENS";
  FileType type = FileType::KeySequenced;
  std::string dataSetName = {};  // as the old OS wrote it
  std::string baseFile = {};     // type 'A'
  int keyPosition = 1;
  int keyLength = 0;
  int maxRecordLength = 0;
  int secondRecordLength = 0;
  std::string description = {};
  FileStatus status = FileStatus::Enabled;
};

// The 21-byte key of a file's entry.
std::string entryKey(std::string_view fileName, std::string_view group);
// The 1600-byte entry of a definition. Texts longer than their fields are cut.
std::string encodeEntry(const FileDefinition& definition);
// The definition an entry holds; nullopt when it is not a file definition ('F') or too
// short to hold the figures.
std::optional<FileDefinition> decodeEntry(std::span<const char> entry);
// Why a definition cannot be installed, or an empty string when it can.
std::string definitionFault(const FileDefinition& definition);

}  // namespace files
