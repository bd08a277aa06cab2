// One stored item of a layout as the preprocessor computes it, before it becomes a
// control-file field record.
#pragma once

#include <string>
#include <string_view>

namespace layout {

enum class FieldType { Group, Character, Zoned, Binary, Packed, Other };

// The two-character code a field record carries: "GP", "CH", "ZN", "BI", "PD" or blanks.
std::string_view fieldTypeCode(FieldType type);

// The layout records have no type for binary in the machine's byte order (NativeBinary: the
// records' binary is most significant byte first) nor for short and long floating point.
enum class Usage { Display, Binary, NativeBinary, Packed, Float4, Float8 };

struct LayoutEntry {
  int sequenceNumber = 0;
  std::string levelNumber;  // the two level digits as written
  std::string dataName;     // as written, cut to 30 characters
  int nameLength = 0;       // characters of the name as written, before any cut
  bool redefines = false;
  char signFlag = ' ';      // 'Y' signed numeric, 'N' unsigned numeric, blank otherwise
  int occurrenceNumber = 0;
  FieldType fieldType = FieldType::Group;
  int fieldLength = 0;
  int startPosition = 0;    // 1-based within its record
  int decimalPlaces = 0;
  int integerDigits = 0;
  int redefinedSequence = 0;
  std::string pictureText;  // normalised picture, blank for groups and unanalysed pictures
  std::string usageText;    // "COMP-3", "COMP" or empty
};

}  // namespace layout
