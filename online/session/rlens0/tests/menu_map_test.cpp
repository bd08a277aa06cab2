#include <gtest/gtest.h>

#include "bms/mapping.h"
#include "rlmapm0.h"

namespace {

TEST(MenuMap, SoundAndOfTheSymbolicLengthTheProgramSends) {
  EXPECT_EQ(bms::checkMap(rlens0::kMenuMaps[0]), "");
  EXPECT_EQ(bms::symbolicLength(rlens0::kMenuMaps[0]), 292);
  // Date and time first, as every screen's header routine expects them.
  EXPECT_EQ(bms::symbolicOffset(rlens0::kMenuMaps[0], "DATE"), bms::kPrefixLength);
  EXPECT_EQ(bms::symbolicOffset(rlens0::kMenuMaps[0], "TIME"), bms::kPrefixLength + 3 + 12);
}

}  // namespace
