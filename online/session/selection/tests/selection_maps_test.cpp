#include <gtest/gtest.h>

#include "bms/attributes.h"
#include "bms/mapping.h"
#include "rlmapm1.h"
#include "rlmapmc.h"

namespace {

TEST(SelectionMaps, SoundWithEveryInputFieldSentBackAndBoundedOnTheScreen) {
  for (const bms::MapDef* map : {&rlens1::kSelectionMaps[0], &rlensc::kSelectionMaps[0]}) {
    EXPECT_EQ(bms::checkMap(*map), "") << map->name;
    EXPECT_EQ(bms::symbolicOffset(*map, "DATE"), bms::kPrefixLength) << map->name;
    EXPECT_EQ(bms::symbolicOffset(*map, "TIME"), bms::kPrefixLength + 3 + 12) << map->name;
    for (std::size_t i = 0; i < map->fields.size(); ++i) {
      const bms::FieldDef& f = map->fields[i];
      const bms::Attribute* a = bms::findAttribute(f.attribute);
      ASSERT_NE(a, nullptr);
      if (a->isProtected()) continue;
      // Unprotected fields are the input fields: tagged as modified so that RECEIVE MAP
      // always brings them back, and ended by the next field's attribute right after them,
      // so that nothing typed runs past them.
      EXPECT_TRUE(a->modified()) << map->name << " " << f.name;
      ASSERT_LT(i + 1, map->fields.size());
      EXPECT_EQ(map->fields[i + 1].position - 1, f.position + f.length) << map->name << " " << f.name;
    }
  }
}

}  // namespace
