#include <gtest/gtest.h>

#include <string>

#include "number_rule.h"
#include "online/zero_suppressed.h"
#include "value_form.h"

namespace {

using selection::readConditionValue;

TEST(ConditionValue, FormsAndTheirLimits) {
  struct Case {
    std::string typed;
    char type;  // '\0': not recognised
    std::string value;
  };
  const std::string plain37(37, 'P');
  const std::string quoted37 = "\"" + std::string(37, 'Q') + "\"";  // closing quote at 39
  const std::string hex37 = "X\"" + std::string(37, 'A') + "\"";    // closing quote at 40
  const Case cases[] = {
      {"\"A B\"", 'C', "A B"},
      {"\"AB\"CD\"", 'C', "AB\"CD"},  // quotes inside are kept
      {"X\"C1C\"", 'X', "C1C"},       // an odd number of digits is allowed
      {"X\"c1\"", '\0', ""},          // small hex letters are not digits
      {"X\"C1G0\"", '\0', ""},
      {"x\"C1\"", '\0', ""},          // only a capital X opens the hex form
      {"JONES", 'C', "JONES"},
      {"XYZ", 'C', "XYZ"},
      {"AB\"CD", 'C', "AB\"CD"},      // a quote inside plain text
      {"A B", '\0', ""},              // plain text may not hold a blank
      {"\"ABC", '\0', ""},            // opened, never closed
      {"ABC\"", '\0', ""},            // closed, never opened
      {"X\"C1", '\0', ""},
      {"\"\"", '\0', ""},
      {"\"", '\0', ""},
      {"X\"\"", '\0', ""},
      {"X\"", '\0', ""},
      {plain37, 'C', plain37},
      {plain37 + "P", '\0', ""},
      {quoted37, 'C', std::string(37, 'Q')},
      {"\"" + std::string(38, 'Q') + "\"", '\0', ""},  // closing quote at 40
      {hex37, 'X', std::string(37, 'A')},
      {"JONES" + std::string(35, ' '), 'C', "JONES"},  // as the 40-character field holds it
  };
  for (const Case& c : cases) {
    const auto v = readConditionValue(c.typed);
    if (c.type == '\0') {
      EXPECT_FALSE(v.has_value()) << c.typed;
      continue;
    }
    ASSERT_TRUE(v.has_value()) << c.typed;
    EXPECT_EQ(v->type, c.type) << c.typed;
    EXPECT_EQ(v->value, c.value) << c.typed;
  }
}

TEST(NumberRule, RightAlignsTheTypedSpanAndShowsLeadingZerosBlank) {
  struct Case {
    std::string field;
    std::string digits;
    bool numeric;
    std::string shown;
  };
  const Case cases[] = {
      {"250  ", "00250", true, "  250"},
      {" 250 ", "00250", true, "  250"},
      {"  250", "00250", true, "  250"},
      {"1 2  ", "001 2", false, "  1 2"},
      {"0    ", "00000", true, "    0"},
      {"12A  ", "0012A", false, "  12A"},
      {"99999", "99999", true, "99999"},
  };
  for (const Case& c : cases) {
    const auto n = selection::readNumber(c.field);
    EXPECT_EQ(n.text(), c.digits) << c.field;
    EXPECT_EQ(n.numeric, c.numeric) << c.field;
    EXPECT_EQ(online::zeroSuppressedShowingLast(n.text()), c.shown) << c.field;
  }
}

}  // namespace
