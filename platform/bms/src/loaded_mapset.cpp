/*
 * Runs the check and field placement of each map once, when the mapset is loaded; the results
 * point to the definitions, which must therefore outlive them.
 */
#include "bms/loaded_mapset.h"

#include "bms/mapping.h"
#include "symbolic_fields.h"

namespace bms {

CheckedMap::CheckedMap(const MapDef& map)
    : definition(&map), sound(checkMap(map).empty()), placed(detail::placeFields(map)) {}

LoadedMapset::LoadedMapset(const MapsetDef& mapset) : mapset_(&mapset) {
  maps_.reserve(mapset.maps.size());
  for (const MapDef& map : mapset.maps) maps_.emplace_back(map);
}

const CheckedMap* LoadedMapset::find(std::string_view map) const {
  for (const CheckedMap& m : maps_)
    if (m.definition->name == map) return &m;
  return nullptr;
}

}  // namespace bms
