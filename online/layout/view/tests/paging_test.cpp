// PF7 / PF8 by the cursor, by a number on the command line and by "M".
#include "layout_fixture.h"

namespace layoutview::testing {
namespace {

class Paging : public LayoutViewTest {
 protected:
  void SetUp() override {
    storeNumberedLayout("SIXTY", 60);
    storeNumberedLayout("TEN", 10);
  }
  void enterOn(std::string_view layout) { enterKeySequenced(std::string(80, 'r').replace(2, 6, "K00001"), layout); }
  // Pages to the page that begins at `first` by PF8 with the field's number.
  void pageFrom(int first) {
    command(std::to_string(first));
    t_.press(aid::kPf8);
    ASSERT_EQ(firstName(), name(first));
  }
  static std::string name(int n) {
    std::string digits = std::to_string(n);
    return "F" + std::string(4 - digits.size(), '0') + digits;
  }
};

struct PagingCase {
  const char* what;
  int pageStart;          // the page shown before the key
  std::uint8_t key;
  std::string typed;      // on the command line
  int cursorRow;          // field row under the cursor, -1 in the header
  int first, last;        // the page shown after the key
  std::string message;
};

TEST_F(Paging, TheNewPageStartsWhereTheCursorTheNumberOrMSays) {
  const PagingCase cases[] = {
      {"PF8 in the header: the next page", 1, aid::kPf8, "", -1, 17, 32, ""},
      {"PF8 on a row: that field first", 1, aid::kPf8, "", 4, 5, 20, ""},
      {"PF8 on the first row: the same page", 1, aid::kPf8, "", 0, 1, 16, ""},
      {"PF7 in the header on the first page", 1, aid::kPf7, "", -1, 1, 16, ""},
      {"PF7 on field 20: it ends the page", 5, aid::kPf7, "", 15, 5, 20, ""},
      {"PF7 on field 5: from the first", 1, aid::kPf7, "", 4, 1, 16, ""},
      {"PF7 with 3 from field 10", 10, aid::kPf7, "3", -1, 8, 23, ""},
      {"PF8 with 3 from field 8", 8, aid::kPf8, "3", -1, 10, 25, ""},
      {"PF7 with 30 from field 8", 8, aid::kPf7, "30", -1, 1, 16, ""},
      {"PF8 with 53 from field 8: the last page", 8, aid::kPf8, "53", -1, 45, 60, ""},
      {"PF8 with M", 1, aid::kPf8, "M", -1, 45, 60, "END OF THE MAP SHOWN"},
      {"PF7 with M", 30, aid::kPf7, "M", -1, 1, 16, "BEGINNING OF THE MAP SHOWN"},
      {"PF8 with M on the last page", 45, aid::kPf8, "M", -1, 45, 60, "LAST FIELD OF THE MAP SHOWN"},
      {"PF8 with a 0: by the cursor", 1, aid::kPf8, "0", -1, 17, 32, ""},
      {"PF8 with MAX: dropped, by the cursor", 1, aid::kPf8, "MAX", -1, 17, 32, ""},
      {"PF8 with 1 2: dropped", 1, aid::kPf8, "1 2", -1, 17, 32, ""},
  };
  for (const auto& c : cases) {
    enterOn("SIXTY");
    if (c.pageStart != 1) pageFrom(c.pageStart);
    if (!c.typed.empty()) command(c.typed);
    if (c.cursorRow < 0) t_.press(c.key, 0, 1);
    else pressOnRow(c.key, c.cursorRow);
    EXPECT_EQ(firstName(), name(c.first)) << c.what;
    EXPECT_EQ(lastName(), name(c.last)) << c.what;
    EXPECT_EQ(message(), c.message) << c.what;
  }
}

TEST_F(Paging, AShortLayoutAndTheLastFieldStopTheWayForward) {
  enterOn("TEN");
  EXPECT_EQ(lastName(), "F0010");
  t_.press(aid::kPf8, 0, 1);
  EXPECT_EQ(message(), "LAST FIELD OF THE MAP SHOWN");
  EXPECT_EQ(t_.cursor(), 1);
  command("M");
  pressOnRow(aid::kPf8, 2);
  EXPECT_EQ(firstName(), "F0001");
  EXPECT_EQ(lastName(), "F0010");
  EXPECT_EQ(message(), "END OF THE MAP SHOWN");
  EXPECT_EQ(trimmed(t_.line(2).substr(13)), "");
  // Rows past the last field went out as blanks and come back unchanged.
  EXPECT_EQ(valueAttribute(10), '\'');
}

TEST_F(Paging, AMissingServiceRecordIsReported) {
  storeLayout("NOSERV", {{.name = "ONE"}, {.name = "TWO"}}, {}, false);
  enterOn("NOSERV");
  command("M");
  pressOnRow(aid::kPf8, 1);
  EXPECT_EQ(message(), "SERVICE RECORD NOT FOUND. RUN 'LAYGEN'");
  EXPECT_EQ(firstName(), "ONE");
  EXPECT_EQ(t_.cursor(), kCommandPosition);
}

}  // namespace
}  // namespace layoutview::testing
