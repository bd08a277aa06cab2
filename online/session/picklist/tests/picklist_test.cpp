/*
 * Checks the parts the pick-list programs build on without starting a server: the positions and
 * size of the screen map, the layout of a list entry, and the matching of generic names.
 */
#include <gtest/gtest.h>

#include "bms/mapping.h"
#include "picklist/list_building.h"
#include "picklist/list_entry_item.h"
#include "picklist/rlmapma.h"

namespace {

TEST(PickListMap, SoundWithThePositionsAndTheLengthThePrograms) {
  const bms::MapDef& map = picklist::kMaps[0];
  EXPECT_EQ(bms::checkMap(map), "");
  // A named field takes 3 bytes plus its length and an unnamed one nothing. The named fields come
  // to 1710 bytes, of which the 16 lines take 16 * 82 = 1312, and the prefix adds the other 12.
  EXPECT_EQ(bms::symbolicLength(map), 1722);
  EXPECT_EQ(bms::symbolicOffset(map, "DATE"), bms::kPrefixLength);
  EXPECT_EQ(bms::symbolicOffset(map, "TIME"), bms::kPrefixLength + 3 + 12);
  for (const bms::FieldDef& f : map.fields) {
    if (f.name == picklist::field::kCommand) {
      EXPECT_EQ(f.position, 253);
    }
    if (f.name == picklist::kLineNames[0]) {
      EXPECT_EQ(f.position, 401);
    }
    if (f.name == picklist::kLineNames[15]) {
      EXPECT_EQ(f.position, 20 * 80 + 1);
    }
  }
}

TEST(ListEntryItem, FieldsLieInsideTheItemWithoutOverlapping) {
  using Item = picklist::ListEntryItem;
  // The file fields and the layout fields are two views of the same item, so each set is checked
  // by itself against the one length.
  EXPECT_EQ(bytes::checkLayout(Item::kFileFields, Item::kLength), "");
  EXPECT_EQ(bytes::checkLayout(Item::kLayoutFields, Item::kLength), "");
  EXPECT_EQ(Item::kLine.end(), Item::kFileTableKey.offset);
}

// A name equal to the prefix is admitted, a shorter one is not. An asterisk before the last one is
// an ordinary character.
TEST(GenericPrefix, AdmitsTheNamesThatBeginWithThePrefix) {
  struct Case { std::string_view generic, name; bool admitted; };
  const Case cases[] = {
      {"", "CUSTK", true},
      {"*", "CUSTK", true},        // '*' first: everything
      {"CU*", "CUSTK", true},
      {"CU*", "CU", true},
      {"CU*", "CAST", false},
      {"CUSTK*", "CUST", false},
      {"C*K", "CUSTK", false},     // something after the '*': nothing
      {"CUSTK", "ORDERS", true},   // no '*': no prefix
      {"AB**", "AB*X", true},      // the last '*' ends the prefix
      {"AB**", "ABCX", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(picklist::GenericPrefix(c.generic).admits(c.name), c.admitted) << c.generic << " " << c.name;
}

}  // namespace
