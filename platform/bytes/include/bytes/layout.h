// Byte layouts described once: every COMMAREA, record and queue item is a table of fields,
// and code reads and writes the fields by name through that table.
//
//     inline constexpr bytes::Field kFileName{"fileName", 8, 8, bytes::Rep::Text};
//     bytes::Area area(buffer);
//     area.setText(kFileName, "CUSTK");
//     auto item = area.number(kRecordItem);
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bytes {

enum class Rep {
  Text,          // characters, blank-padded on the right
  Digits,        // unsigned display digits, zero-filled
  Packed,        // packed decimal, written with sign F
  PackedSigned,  // packed decimal, written with sign C / D
  Zoned,         // zoned decimal
  BigEndian,     // big-endian binary, signed
  BigEndianU,    // big-endian binary, unsigned
  Native16,      // native 16-bit signed
  Raw,           // bytes with no representation of their own
};

struct Field {
  std::string_view name;
  int offset;
  int width;
  Rep rep;
  int end() const { return offset + width; }
};

// A view of a byte area through its fields. The area must be at least as long as the
// fields read or written (checked).
class Area {
 public:
  explicit Area(std::span<char> bytes) : bytes_(bytes) {}

  std::span<char> bytes() const { return bytes_; }
  std::span<char> raw(const Field& f) const;
  std::string_view text(const Field& f) const;
  // The text with trailing blanks (and X'00') removed.
  std::string_view trimmed(const Field& f) const;
  void setText(const Field& f, std::string_view value) const;  // blank-padded or cut
  void fill(const Field& f, char c) const;
  std::optional<std::int64_t> number(const Field& f) const;
  // False when the value does not fit the field (then nothing is written).
  bool setNumber(const Field& f, std::int64_t value) const;

 private:
  std::span<char> bytes_;
};

// Checks a layout table: offsets and widths inside totalLength, no two fields overlap
// unless listed in mayOverlap by name. Returns the first fault found, or an empty string.
std::string checkLayout(std::span<const Field> fields, int totalLength,
                        std::initializer_list<std::string_view> mayOverlap = {});

}  // namespace bytes
