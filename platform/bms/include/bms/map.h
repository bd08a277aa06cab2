// Map definitions and symbolic maps.
//
// A mapset is defined once, as data, in a header of the program that owns the screen:
//
//     inline constexpr bms::FieldDef kMenuFields[] = {
//         {"DATE", bms::at(0, 1), 12, '-'},
//         {"", bms::at(0, 30), 20, '-', "R E C L E N S"},   // a constant: not in the symbolic map
//         {"NAME", bms::at(4, 24), 8, 'A'},
//         ...};
//     inline constexpr bms::MapDef kMenuMaps[] = {{"RLMAP0", kMenuFields}};
//     inline constexpr bms::MapsetDef kMenuMapset{"RLMAPM0", kMenuMaps};
//
// The same definition is compiled into the mapset library <MAPSET>.DLL, whose one entry
// (RECLENS_MAPSET) hands it to the server for SEND MAP / RECEIVE MAP, and into the program,
// which reads and writes its symbolic map through SymbolicMap.
//
// Symbolic map: a 12-byte prefix, then for every named field in definition order a 2-byte
// length (native 16-bit signed), a 1-byte attribute and the data.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "bms/geometry.h"

namespace bms {

inline constexpr int kPrefixLength = 12;
inline constexpr int kFieldHeaderLength = 3;

struct FieldDef {
  std::string_view name;      // empty: a constant of the map, not in the symbolic map
  int position;               // screen position of the first data byte; the attribute byte
                              // stands one position before it
  int length;
  char attribute;             // one of the 24 printable attribute characters (attributes.h)
  std::string_view initial{};  // initial value (constants: their text)
};

struct MapDef {
  std::string_view name;
  std::span<const FieldDef> fields;
  int rows = kRows;           // printer maps may be larger (e.g. 22 lines of 131); their
  int columns = kColumns;     // positions count rows of `columns`: bms::at(row, column, 131)
  // The map's own control: its screen unlocks the keyboard whether or not the SEND MAP
  // says FREEKB, so that the user can type on every screen the programs send.
  bool freekb = true;
};

struct MapsetDef {
  std::string_view name;
  std::span<const MapDef> maps;

  const MapDef* find(std::string_view map) const {
    for (const MapDef& m : maps)
      if (m.name == map) return &m;
    return nullptr;
  }
};

// Length of the symbolic map of a map definition.
constexpr int symbolicLength(const MapDef& map) {
  int length = kPrefixLength;
  for (const FieldDef& f : map.fields)
    if (!f.name.empty()) length += kFieldHeaderLength + f.length;
  return length;
}

// Offset of a named field's header (length, attribute, data) in the symbolic map; -1 if absent.
constexpr int symbolicOffset(const MapDef& map, std::string_view name) {
  int offset = kPrefixLength;
  for (const FieldDef& f : map.fields) {
    if (f.name.empty()) continue;
    if (f.name == name) return offset;
    offset += kFieldHeaderLength + f.length;
  }
  return -1;
}

// A program's symbolic map: its own storage, read and written by field name.
class SymbolicMap {
 public:
  explicit SymbolicMap(const MapDef& map) : map_(&map), bytes_(symbolicLength(map), '\0') {}

  const MapDef& definition() const { return *map_; }
  std::span<char> bytes() { return bytes_; }
  std::span<const char> bytes() const { return bytes_; }
  int size() const { return static_cast<int>(bytes_.size()); }

  // Every byte to X'00': each field then goes out with the map's own attribute and value.
  void clear() { std::fill(bytes_.begin(), bytes_.end(), '\0'); }

  std::span<char> data(std::string_view field) {
    const auto [offset, length] = locate(field);
    return {bytes_.data() + offset + kFieldHeaderLength, static_cast<std::size_t>(length)};
  }
  std::string_view text(std::string_view field) const {
    const auto [offset, length] = locate(field);
    return {bytes_.data() + offset + kFieldHeaderLength, static_cast<std::size_t>(length)};
  }
  // Sets the field's data to value, blank-padded (or cut) to the field's length.
  void setText(std::string_view field, std::string_view value) {
    std::span<char> d = data(field);
    const std::size_t n = std::min(value.size(), d.size());
    std::memcpy(d.data(), value.data(), n);
    std::fill(d.begin() + static_cast<std::ptrdiff_t>(n), d.end(), ' ');
  }

  std::int16_t length(std::string_view field) const {
    std::int16_t l;
    std::memcpy(&l, bytes_.data() + locate(field).offset, sizeof l);
    return l;
  }
  void setLength(std::string_view field, std::int16_t l) {
    std::memcpy(bytes_.data() + locate(field).offset, &l, sizeof l);
  }
  // Symbolic cursor positioning: SEND MAP CURSOR without a value puts the cursor here.
  void setCursor(std::string_view field) { setLength(field, -1); }

  char attribute(std::string_view field) const { return bytes_[locate(field).offset + 2]; }
  void setAttribute(std::string_view field, char a) { bytes_[locate(field).offset + 2] = a; }

 private:
  struct Place {
    int offset;
    int length;
  };
  Place locate(std::string_view field) const {
    int offset = kPrefixLength;
    for (const FieldDef& f : map_->fields) {
      if (f.name.empty()) continue;
      // Names of a row of fields differ mostly in their last character: it is compared
      // first, before the library call.
      if (f.name.size() == field.size() && f.name.back() == field.back() && f.name == field)
        return {offset, f.length};
      offset += kFieldHeaderLength + f.length;
    }
    assert(false && "field not in map");
    return {0, 0};
  }

  const MapDef* map_;
  std::vector<char> bytes_;
};

}  // namespace bms

// The one entry of a mapset library: returns its definition.
#define RECLENS_MAPSET(NAME, DEF)                                                   \
  extern "C" __attribute__((visibility("default"))) const ::bms::MapsetDef* NAME() { \
    return &(DEF);                                                                   \
  }
