/*
 * Checks, by direct calls without a server or files, how a layout's default name is cut from a
 * path and how the prompt quotes it.
 */
#include <gtest/gtest.h>

#include "default_name.h"
#include "messages.h"

namespace {

TEST(DefaultLayoutName, LastPartOfThePathUpToItsFirstPeriod) {
  struct Case {
    const char* path;
    std::optional<std::string> name;
  };
  // A last part with nothing before its period gives an empty name; a path of separators alone
  // gives nullopt.
  const Case cases[] = {
      {"d:\\copy\\custrec.cpy", "CUSTREC"},
      {"/home/user/copy/custrec.cpy", "CUSTREC"},
      {"custrec.cpy", "CUSTREC"},
      {"C:ORDERS", "ORDERS"},
      {"copy/customerrecord.cpy", "CUSTOMER"},
      {"copy/cust rec.cpy", "CUST"},
      {"copy/Mixed.Case.cpy", "MIXED"},
      {"copy/sub/", "SUB"},
      {"a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\last.cpy", "LAST"},
      {"copy/.cpy", ""},
      {"\\:/", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rlnslay::defaultLayoutName(c.path), c.name) << c.path;
}

TEST(DefaultLayoutName, PromptQuotesTheDefaultWhileItFits) {
  EXPECT_EQ(rlnslay::messages::specifyMapName("CUSTREC"),
            "Specify map name below or press enter to default 'CUSTREC'");
  // The text through the opening quote takes 50 characters, so 30 more fill the 80 and leave no
  // room for the closing quote.
  const std::string longest = rlnslay::messages::specifyMapName(std::string(30, 'N'));
  EXPECT_EQ(longest.size(), 80u);
  EXPECT_EQ(longest.back(), 'N');
  EXPECT_EQ(rlnslay::capitalisedToFirstBlank("ab1-c de"), "AB1-C de");
}

}  // namespace
