#include <gtest/gtest.h>

#include <string>

#include "online/field_name_find.h"

namespace {

TEST(FindName, TakesTheTypedNameOrElseTheLastOneTrimmed) {
  const std::string nuls(30, '\0');
  struct Case { std::string typed, lastName, name; };
  const Case cases[] = {
      {"  CUST-NAME ", "OLD-NAME", "CUST-NAME"},
      {std::string("\0\0 ", 3), "  OLD-NAME   ", "OLD-NAME"},
      {std::string("A\0B", 3), "", "A B"},
      {std::string(40, 'X'), "", std::string(30, 'X')},
      // Binary zeros are blanks in both: nothing to search for, not a fault.
      {nuls, nuls, ""},
      {"", std::string(30, ' '), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(online::findName(c.typed, c.lastName), c.name) << c.typed;
}

}  // namespace
