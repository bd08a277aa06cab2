// The print's own rules that need no server: its character set and the nesting depth it
// reads from level numbers alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_lines.h"

namespace print {
namespace {

TEST(PrintCharacter, ShowsItsOwnSetAndDotsTheRest) {
  const std::string shown = "09AZaz !#$%&*()-_+=[{]};:\"'|\\,</>?.`";
  for (char ch : shown) EXPECT_EQ(printCharacter(ch), ch) << ch;
  for (char ch : std::string("@^~\x00\x7F\xC1", 6)) EXPECT_EQ(printCharacter(ch), '.') << static_cast<int>(ch);
}

TEST(LevelSlots, DepthComesFromTheOrderLevelsFirstAppear) {
  struct Case {
    std::vector<std::string> levels;
    std::vector<int> depths;
  };
  const Case cases[] = {
      {{"05", "10"}, {1, 2}},  // no level 01 first: the slots start blank
      {{"01", "05", "10", "15", "10"}, {1, 2, 3, 4, 3}},
      {{"01", "05", "10", "05", "07"}, {1, 2, 3, 2, 4}},
      {{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "11"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    LevelSlots slots;
    std::vector<int> depths;
    for (const std::string& level : c.levels) {
      if (level == "01") slots.reset();
      depths.push_back(slots.depth(level));
    }
    EXPECT_EQ(depths, c.depths) << c.levels.size();
  }
}

}  // namespace
}  // namespace print
