/*
 * Checks in the list maps where the data lines, figures, command and byte position sit, and that
 * the date field comes first and the PF line last.
 */
#include <gtest/gtest.h>

#include "bms/map.h"
#include "bms/mapping.h"
#include "list_maps.h"

namespace recordlist {
namespace {

TEST(ListMaps, GeometryTheProgramsRelyOn) {
  for (const bms::MapDef& map : kListMaps) {
    for (const bms::FieldDef& f : map.fields) {
      if (f.name == kLineDataNames[0]) { EXPECT_EQ(f.position, bms::at(5, 3)); }
      if (f.name == kLineDataNames[15]) { EXPECT_EQ(f.position, bms::at(20, 3)); }
      if (f.name == kLineFigureNames[15]) { EXPECT_EQ(f.position, bms::at(20, 75)); }
      // Counted from 0 on an 80-column screen, 173 is row 2, column 13 (2 * 80 + 13) and 330 is
      // row 4, column 10.
      if (f.name == field::kCommand) { EXPECT_EQ(f.position, 173); }
      if (f.name == field::kBytePosition) { EXPECT_EQ(f.position, 330); }
    }
    EXPECT_EQ(map.fields.front().name, field::kDate);
    EXPECT_EQ(map.fields.back().name, field::kPfLine);
    EXPECT_EQ(bms::checkMap(map), "");
  }
}

}  // namespace
}  // namespace recordlist
