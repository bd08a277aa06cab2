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

// The entry, as file control writes it and the programs read it.
struct FileTableEntry {
  using Field = bytes::Field;
  using Rep = bytes::Rep;

  static constexpr std::string_view kTable = kFileTableName;
  static constexpr int kLength = 1600;  // the area the programs read an entry into
  static constexpr int kKeyLength = 21;
  static constexpr char kFileDefinition = 'F';  // the entryType of a file definition

  // kFileDefinition, or another kind of definition.
  static constexpr Field kEntryType{"entryType", 0, 1, Rep::Text};
  static constexpr Field kFileName{"fileName", 1, 8, Rep::Text};
  static constexpr Field kKeyFiller{"keyFiller", 9, 4, Rep::Raw};  // part of the key, blanks
  static constexpr Field kGroupName{"groupName", 13, 8, Rep::Text};
  static constexpr Field kKey{"key", 0, kKeyLength, Rep::Raw};    // the four fields above
  static constexpr Field kFileType{"fileType", 22, 1, Rep::Text};  // FileType
  static constexpr Field kDataSetName{"dataSetName", 24, 54, Rep::Text};  // C:\...\NAME.VSM
  // For an alternate-index path: the name of its base file.
  static constexpr Field kBaseClusterName{"baseClusterName", 84, 8, Rep::Text};
  // Figures in the processor's order, unlike the programs' own numbers. keyPosition is
  // 1-based.
  static constexpr Field kKeyPosition{"keyPosition", 94, 2, Rep::Native16};
  static constexpr Field kKeyLengthFigure{"keyLength", 96, 2, Rep::Native16};
  static constexpr Field kMaxRecordLength{"maxRecordLength", 102, 2, Rep::Native16};
  static constexpr Field kSecondRecordLength{"secondRecordLength", 104, 2, Rep::Native16};
  static constexpr Field kFileDescription{"fileDescription", 504, 30, Rep::Text};
  static constexpr Field kFileStatus{"fileStatus", 540, 1, Rep::Text};  // FileStatus

  static constexpr std::array kFields{kEntryType, kFileName, kKeyFiller, kGroupName, kKey,
                                      kFileType, kDataSetName, kBaseClusterName, kKeyPosition,
                                      kKeyLengthFigure, kMaxRecordLength, kSecondRecordLength,
                                      kFileDescription, kFileStatus};
};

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
