// A mapset as a server holds it once it is loaded: each map's definition checked once
// (checkMap), so that SEND MAP and RECEIVE MAP need not look over it again.
#pragma once

#include <string_view>
#include <vector>

#include "bms/map.h"

namespace bms {

// Where a field of a map lives in its symbolic map.
struct PlacedField {
  const FieldDef* def;
  int offset;  // of the field's length in the symbolic map; -1 for a constant

  bool named() const { return offset >= 0; }
};

// A map definition, checkMap's verdict on it and its fields placed in the symbolic map.
struct CheckedMap {
  explicit CheckedMap(const MapDef& map);
  const MapDef* definition;
  bool sound;                       // checkMap found nothing wrong
  std::vector<PlacedField> placed;  // the map's fields, in its order
};

class LoadedMapset {
 public:
  explicit LoadedMapset(const MapsetDef& mapset);

  const MapsetDef& definition() const { return *mapset_; }
  // The map of that name; nullptr when the mapset has none.
  const CheckedMap* find(std::string_view map) const;

 private:
  const MapsetDef* mapset_;
  std::vector<CheckedMap> maps_;  // in the mapset's order
};

}  // namespace bms
