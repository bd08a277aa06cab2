/*
 * Judges a map definition before it is used to build a write or to fill a symbolic map. One pass
 * tests the fields singly; a second sorts them by position, so that comparing neighbours is enough
 * to find an overlap. The first fault found ends the check and comes back as text.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bms/attributes.h"
#include "bms/mapping.h"

namespace bms {
namespace {

// Divides by columns, so checkMap must have refused a map without a screen size before calling
// this.
std::string describe(const FieldDef& f, int columns) {
  if (!f.name.empty()) return "field " + std::string(f.name);
  return "constant at row " + std::to_string(f.position / columns) + " column " +
         std::to_string(f.position % columns);
}

}  // namespace

std::string checkMap(const MapDef& map) {
  const std::string where = "map " + std::string(map.name) + ": ";
  if (map.rows <= 0 || map.columns <= 0) return where + "no screen size";
  const int screen = map.rows * map.columns;
  std::set<std::string_view> names;
  for (const FieldDef& f : map.fields) {
    const std::string what = where + describe(f, map.columns);
    // The attribute byte stands before the data, so position 0 has no room for it.
    if (f.position < 1 || f.length < 0 || f.position + f.length > screen)
      return what + " is not on the screen";
    if (findAttribute(f.attribute) == nullptr) return what + " has no valid attribute";
    if (static_cast<int>(f.initial.size()) > f.length) return what + ": initial value too long";
    if (!f.name.empty() && !names.insert(f.name).second) return what + " is defined twice";
  }
  std::vector<const FieldDef*> byPosition;
  for (const FieldDef& f : map.fields) byPosition.push_back(&f);
  std::sort(byPosition.begin(), byPosition.end(),
            [](const FieldDef* a, const FieldDef* b) { return a->position < b->position; });
  for (std::size_t i = 1; i < byPosition.size(); ++i) {
    const FieldDef& before = *byPosition[i - 1];
    const FieldDef& after = *byPosition[i];
    // The next attribute needs a position of its own: data of length 4 at 1 fills 1 to 4, so the
    // next data may start at 6 but not at 5.
    if (after.position - 1 < before.position + before.length)
      return where + describe(before, map.columns) + " overlaps " + describe(after, map.columns);
  }
  return {};
}

}  // namespace bms
