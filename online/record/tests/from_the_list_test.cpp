// The view between the real record lists: PF1 on a list line opens its record, PF3 goes back
// to the same list page.
#include "view_fixture.h"

namespace recordview::testing {
namespace {

using server::testing::trimRight;

class FromTheList : public ViewTest {
 protected:
  FromTheList() : ViewTest({"RLENS1", "RLENSC", "RLENS0", "RLENSA", "RLENS4", "RLENSF"}) {}
  static std::string recordOf(int n) { return sampleRecord("AB0000" + std::to_string(n) + "0", 100 + n); }
};

TEST_F(FromTheList, Pf1OpensTheRecordUnderTheCursorAndPf3GoesBack) {
  for (int n = 1; n <= 3; ++n) {
    world_.add(kKeyFile, {recordOf(n)});
    world_.addAt(kRelativeFile, static_cast<std::uint32_t>(n), recordOf(n));
  }
  for (bool relative : {false, true}) {
    online::SessionCommareaCopy area = relative ? relativeArea() : keySequencedArea();
    if (relative) area.setText(SessionCommarea::kStartRecordNumber, "00001");
    enterList(area, relative);
    const std::string listTitle = trimRight(t_.line(0));
    t_.press(aid::kPf1, 6, 10);  // the second record
    EXPECT_EQ(line(0), recordOf(2).substr(0, 64)) << relative;
    EXPECT_EQ(header(3, 24, 5), "  102");
    t_.press(aid::kPf8, kCommandRow, 13);
    t_.press(aid::kPf3);
    EXPECT_EQ(trimRight(t_.line(0)), listTitle);
    EXPECT_EQ(t_.line(6).substr(3, 8), recordOf(2).substr(0, 8)) << "the list's page again";
    EXPECT_EQ(t_.cursor(), 6 * 80 + 10);
  }
}

// Record numbers past nine digits open the record of their line.
TEST_F(FromTheList, Pf1OpensARecordWhoseNumberIsPastNineDigits) {
  const std::uint32_t numbers[] = {1, 1000000005, 4294967295u};
  for (std::uint32_t n : numbers) world_.addAt(kRelativeFile, n, sampleRecord("RRN " + std::to_string(n) + " ", 70));
  online::SessionCommareaCopy area = relativeArea();
  area.setText(SessionCommarea::kStartRecordNumber, "00001");
  for (int k = 0; k < 3; ++k) {
    enterList(area, true);
    t_.press(aid::kPf1, 5 + k, 10);
    EXPECT_EQ(line(0), sampleRecord("RRN " + std::to_string(numbers[k]) + " ", 70).substr(0, 64)) << numbers[k];
    EXPECT_EQ(condition(), "") << numbers[k];
  }
}

}  // namespace
}  // namespace recordview::testing
