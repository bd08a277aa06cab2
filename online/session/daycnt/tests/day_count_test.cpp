#include <gtest/gtest.h>

#include <string>

#include "day_count.h"

namespace {

TEST(DayCount, DatesOfTheYear) {
  // Display dates are written with '_' for the X'00' separators.
  struct Case { std::int32_t eibdate; std::string numeric; std::string display; };
  const Case cases[] = {
      {124060, "02/29/24", "29_FEB_24"},  // day 60 of a leap year
      {125060, "03/01/25", " 1_MAR_25"},  // of a common year: the leading zero blanked
      {124366, "12/31/24", "31_DEC_24"},  // last day of a leap year
      {125365, "12/31/25", "31_DEC_25"},  // and of a common year
      {125001, "01/01/25", " 1_JAN_25"},
      {125031, "01/31/25", "31_JAN_25"},
      {125032, "02/01/25", " 1_FEB_25"},
      {125059, "02/28/25", "28_FEB_25"},
      {124059, "02/28/24", "28_FEB_24"},
      {124061, "03/01/24", " 1_MAR_24"},
      {125335, "12/01/25", " 1_DEC_25"},
      {100060, "02/29/00", "29_FEB_00"},  // YY 00 counts as a leap year
      {60, "02/29/00", "29_FEB_00"},      // the century digit never reaches the output
      {99182, "07/01/99", " 1_JUL_99"},
  };
  for (const Case& c : cases) {
    const auto texts = daycnt::dateTexts(c.eibdate);
    ASSERT_TRUE(texts) << c.eibdate;
    std::string all(texts->begin(), texts->end());
    for (char& ch : all) if (ch == '\0') ch = '_';
    EXPECT_EQ(all.substr(0, 8), c.numeric) << c.eibdate;
    EXPECT_EQ(all.substr(8), c.display) << c.eibdate;
  }
}

TEST(DayCount, SeparatorsAreBinaryZeros) {
  const auto texts = daycnt::dateTexts(125060);
  ASSERT_TRUE(texts);
  EXPECT_EQ((*texts)[10], '\0');
  EXPECT_EQ((*texts)[14], '\0');
}

TEST(DayCount, DayOutsideTheYearGivesNothing) {
  for (std::int32_t eibdate : {125000, 125366, 124367, 125999})
    EXPECT_EQ(daycnt::dateTexts(eibdate), std::nullopt) << eibdate;
}

}  // namespace
