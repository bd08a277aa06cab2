// The figures of one stored field record that decide which record bytes a field covers
// and how they read: its type, sign, length, position and digits.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace layout {

struct FieldShape {
  std::string type;            // "GP", "CH", "ZN", "BI", "PD", or what the layout left
  bool isSigned = false;       // the picture carried a sign
  int length = 0;              // storage bytes
  std::optional<int> start;    // 1-based record position; nullopt when not five digits
  int decimalPlaces = 0;
  int integerDigits = 0;

  bool isGroup() const { return type == "GP"; }
  bool isNumeric() const { return type == "PD" || type == "BI" || type == "ZN"; }
  // Record position of the field's last byte (start + length - 1); 0 without a start.
  int end() const { return start ? *start + length - 1 : 0; }
};

// Reads the figures of a 150-byte field record. A figure that is not digits reads as 0
// (a start position, as nullopt), so a damaged record shows no bytes rather than failing.
FieldShape fieldShape(std::span<const char> fieldRecord);

// The record bytes a value shows: from the start while inside the field, inside the record
// and among the first 64 of the field. Positions count from 1; a start before position 1
// names no byte, so it shows none.
// A value shows at most this many bytes of a field.
inline constexpr int kMostBytesShown = 64;

struct VisitedBytes {
  int first = 0;   // record position of the first byte shown
  int count = 0;
  // False when the record or the 64-byte limit stops the bytes before the field's end.
  bool wholeField = false;
};
VisitedBytes visitedBytes(const FieldShape& field, int recordLength);

}  // namespace layout
