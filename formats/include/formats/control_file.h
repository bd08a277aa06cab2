// The records of the control file RLFILE: the stored layouts and the print parameters.
//
// RLFILE is key-sequenced, 25-byte keys at offset 0, 150-byte records of display characters
// only (digits zero-filled, text blank-padded). Three kinds of record share it; their keys
// are built so that a READ GTEQ walk meets them in the order the readers need:
//
//   field record     layoutName(8) "10" sequenceNumber(5 digits from 00001) + 10 blanks
//   service record   "MAPLAY  " "RL" "00000" layoutName(8) + 2 blanks
//   print parameters "PRINT PARAMETERS" + 9 blanks
//
// A layout's field records are contiguous and in sequence order; reading GTEQ from a key's
// successor (bytes::keySuccessor) gives the record after it. All service records share one
// 15-byte prefix, so a GTEQ walk from it meets them in layout-name order. A layout named
// MAPLAY does not collide with them: its field records carry "10" where they carry "RL".
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bytes/layout.h"

namespace formats {

inline constexpr std::string_view kControlFileName = "RLFILE";
inline constexpr int kControlKeyLength = 25;
inline constexpr int kControlRecordLength = 150;
inline constexpr int kLayoutNameLength = 8;

// One record per data item of a stored layout.
struct LayoutFieldRecord {
  using Field = bytes::Field;
  using Rep = bytes::Rep;
  static constexpr Field kLayoutName{"layoutName", 0, 8, Rep::Text};
  static constexpr Field kRecordKind{"recordKind", 8, 2, Rep::Text};  // "10"
  static constexpr Field kSequenceNumber{"sequenceNumber", 10, 5, Rep::Digits};
  static constexpr Field kKeyRest{"keyRest", 15, 10, Rep::Text};  // blanks
  static constexpr Field kKey{"key", 0, 25, Rep::Raw};            // the four above
  static constexpr Field kLevelNumber{"levelNumber", 25, 2, Rep::Text};
  static constexpr Field kLevelGap{"levelGap", 27, 1, Rep::Text};
  static constexpr Field kDataName{"dataName", 28, 30, Rep::Text};
  static constexpr Field kRedefinesFlag{"redefinesFlag", 58, 1, Rep::Text};  // "Y" / blank
  // "Y" signed numeric picture, "N" unsigned numeric, blank otherwise.
  static constexpr Field kSignFlag{"signFlag", 59, 1, Rep::Text};
  // 00001 on an item with OCCURS, 00002... on its replicated copies, 00000 elsewhere.
  static constexpr Field kOccurrenceNumber{"occurrenceNumber", 60, 5, Rep::Digits};
  // "GP" group, "CH" character, "ZN" zoned, "BI" binary, "PD" packed, blanks otherwise.
  static constexpr Field kFieldType{"fieldType", 65, 2, Rep::Text};
  static constexpr Field kFieldLength{"fieldLength", 67, 5, Rep::Digits};      // bytes
  static constexpr Field kStartPosition{"startPosition", 72, 5, Rep::Digits};  // 1-based
  static constexpr Field kDecimalPlaces{"decimalPlaces", 77, 5, Rep::Digits};
  static constexpr Field kIntegerDigits{"integerDigits", 82, 5, Rep::Digits};
  // The name's length as written; may exceed the 30 characters kept of it.
  static constexpr Field kNameLength{"nameLength", 87, 2, Rep::Digits};
  static constexpr Field kPictureText{"pictureText", 89, 11, Rep::Text};
  static constexpr Field kUsageText{"usageText", 100, 6, Rep::Text};  // "COMP-3", "COMP", blanks
  static constexpr Field kRedefinedSequence{"redefinedSequence", 106, 5, Rep::Digits};
  static constexpr Field kTrailer{"trailer", 111, 39, Rep::Text};

  static constexpr std::array kFields{
      kLayoutName,    kRecordKind,     kSequenceNumber,   kKeyRest,        kKey,
      kLevelNumber,   kLevelGap,       kDataName,         kRedefinesFlag,  kSignFlag,
      kOccurrenceNumber, kFieldType,   kFieldLength,      kStartPosition,  kDecimalPlaces,
      kIntegerDigits, kNameLength,     kPictureText,      kUsageText,      kRedefinedSequence,
      kTrailer};
  static constexpr std::string_view kKind = "10";
};

// One record per stored layout, written after its field records.
struct LayoutServiceRecord {
  using Field = bytes::Field;
  using Rep = bytes::Rep;
  static constexpr Field kPrefix{"prefix", 0, 15, Rep::Text};  // kServiceKeyPrefix
  static constexpr Field kLayoutName{"layoutName", 15, 8, Rep::Text};
  static constexpr Field kKeyRest{"keyRest", 23, 2, Rep::Text};
  static constexpr Field kKey{"key", 0, 25, Rep::Raw};
  // The number of field records of the layout, which is also its highest sequence number.
  static constexpr Field kFieldCount{"fieldCount", 72, 5, Rep::Digits};

  static constexpr std::array kFields{kPrefix, kLayoutName, kKeyRest, kKey, kFieldCount};
};

// At most one; no program writes it, the installation ships it.
struct PrintParametersRecord {
  using Field = bytes::Field;
  using Rep = bytes::Rep;
  static constexpr Field kKey{"key", 0, 25, Rep::Text};
  // 11 or 12 picks the printer page format; anything else means 11.
  static constexpr Field kPageLengthCode{"pageLengthCode", 67, 5, Rep::Digits};

  static constexpr std::array kFields{kKey, kPageLengthCode};
};

inline constexpr std::string_view kServiceKeyPrefix = "MAPLAY  RL00000";
inline constexpr std::string_view kPrintParametersKey = "PRINT PARAMETERS         ";

// The 25-byte keys. A layout name is blank-padded, and cut to 8 characters.
std::string fieldRecordKey(std::string_view layoutName, int sequenceNumber);
std::string serviceRecordKey(std::string_view layoutName);

// The key a READ GTEQ starts from to reach the record after `key`: its successor
// (bytes::keySuccessor). A key without one comes back unchanged, which ends the walk.
std::string keyAfter(std::string_view key);

// A cleared layout record: 150 blanks with zero digits in every numeric field. The writer
// starts every field record and the service record from one.
std::string clearedLayoutRecord();

// A name whose last character other than a blank is '*' is generic: at the menu and in the
// pick lists it asks for the names that begin like it.
bool isGenericName(std::string_view name);

// Whether a byte stands for no character of Latin-1, the server's character set: a control,
// as a terminal sends for FIELD MARK, DUP or a character its code page cannot carry. No
// layout name holds one, and a program that writes what was typed into a record takes none
// as a record byte.
bool isTypedControl(char byte);

// The menu opens a layout by its name as typed, so a layout's name must be one a user can
// type there: a name a terminal cannot send, or a generic one, opens no layout.
enum class LayoutNameFault {
  None,
  NotTypable,  // holds a typed control (isTypedControl)
  Generic,
};
LayoutNameFault layoutNameFault(std::string_view name);

// The layout a service record stands for, when `record` is one (its first 15 bytes are the
// service prefix); nullopt for any other record.
std::optional<std::string> serviceRecordLayout(std::span<const char> record);

// The printer page format the print parameters select: 11 or 12.
int pageLengthCode(std::optional<std::span<const char>> printParameters);

}  // namespace formats
