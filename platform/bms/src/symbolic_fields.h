// Where each field of a map lives in its symbolic map; shared by SEND MAP and RECEIVE MAP.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "bms/loaded_mapset.h"
#include "bms/map.h"

namespace bms::detail {

using bms::PlacedField;

inline std::vector<PlacedField> placeFields(const MapDef& map) {
  std::vector<PlacedField> placed;
  placed.reserve(map.fields.size());
  int offset = kPrefixLength;
  for (const FieldDef& f : map.fields) {
    if (f.name.empty()) {
      placed.push_back({&f, -1});
    } else {
      placed.push_back({&f, offset});
      offset += kFieldHeaderLength + f.length;
    }
  }
  return placed;
}

// The symbolic map's three parts of a named field.
inline std::int16_t symbolicLengthOf(std::span<const char> symbolic, const PlacedField& p) {
  std::int16_t length;
  std::memcpy(&length, symbolic.data() + p.offset, sizeof length);
  return length;
}
inline char symbolicAttributeOf(std::span<const char> symbolic, const PlacedField& p) {
  return symbolic[static_cast<std::size_t>(p.offset) + 2];
}
inline std::span<const char> symbolicDataOf(std::span<const char> symbolic, const PlacedField& p) {
  return symbolic.subspan(static_cast<std::size_t>(p.offset + kFieldHeaderLength),
                          static_cast<std::size_t>(p.def->length));
}

}  // namespace bms::detail
