// The road between the record views and the layout views, with the real programs: PF1 with
// a layout name, or through the layout pick list, and PF3 back to the page left.
#include "layout_fixture.h"

namespace layoutview::testing {
namespace {

using server::testing::trimRight;

const std::string kRecord = std::string("AB") + "K00001" + "JOHN SMITH          " + std::string(12, '.');

class Journey : public LayoutViewTest {
 protected:
  Journey() : LayoutViewTest({"RLENS0", "RLENSA"}) {}
  void SetUp() override {
    storeLayout("CUSTLAY", {{.name = "CUST-ID", .length = 6, .start = 3}, {.name = "CUST-NAME", .length = 20, .start = 9}});
  }
  // The record list's hand-over to the record view.
  void enterRecordView(bool relative) {
    auto area = relative ? relativeArea(kRecord, "") : keySequencedArea(kRecord, "");
    area.setText(SessionCommarea::kScreenTag, "RLMAPM2 ");
    area.setNumber(SessionCommarea::kReturnReason, 0);
    if (relative) {
      area.setFlag(SessionCommarea::kRelativePathFlag, 'R');
      world_.addAt(kRelativeFile, 7, kRecord);
      enter("RLENSE", area, {packedRecordNumber(7)});
    } else {
      world_.add(kKeyFile, {kRecord});
      enter("RLENS3", area, {"K00001"});
    }
  }
  std::string recordLine() const { return t_.line(5).substr(3, static_cast<std::size_t>(kRecord.size())); }
};

TEST_F(Journey, ALayoutNamedInTheRecordViewShowsTheFieldsAndPf3ReturnsToThePage) {
  for (bool relative : {false, true}) {
    enterRecordView(relative);
    ASSERT_EQ(recordLine(), kRecord) << relative;
    command("CUSTLAY");
    t_.press(aid::kPf1);
    EXPECT_EQ(header(1, 1, 4), relative ? "RL0F" : "RL04");
    EXPECT_EQ(value(1), "JOHN SMITH" + std::string(21, ' '));
    t_.press(aid::kPf3);
    EXPECT_EQ(recordLine(), kRecord) << relative;
    EXPECT_EQ(queueItems("RLQ1"), 1);
  }
}

TEST_F(Journey, TheLayoutPickListHandsTheRecordToTheLayoutView) {
  enterRecordView(false);
  t_.press(aid::kPf1);  // no name: the pick list
  EXPECT_EQ(trimRight(t_.line(5)).find("CUSTLAY") != std::string::npos, true) << t_.screenText();
  t_.press(aid::kPf1, 5, 5);
  EXPECT_EQ(header(1, 1, 4), "RL04");
  EXPECT_EQ(header(3, 38, 8), "CUSTLAY ");
  EXPECT_EQ(value(0), "K00001" + std::string(25, ' '));
  t_.press(aid::kPf3);
  EXPECT_EQ(recordLine(), kRecord);
}

}  // namespace
}  // namespace layoutview::testing
