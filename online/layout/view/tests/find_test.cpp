// PF5: find a field by a part of its name.
#include "layout_fixture.h"

namespace layoutview::testing {
namespace {

class Find : public LayoutViewTest {
 protected:
  void SetUp() override {
    std::vector<FieldSpec> fields;
    for (int i = 1; i <= 40; ++i) {
      std::string n = std::to_string(i);
      std::string name = "F" + std::string(4 - n.size(), '0') + n;
      if (i == 3) name = "CUST-NAME";
      if (i == 20 || i == 30) name = "ITEM-CODE";
      fields.push_back({.name = name, .length = 1, .start = i});
    }
    storeLayout("FINDS", fields);
    enterKeySequenced(std::string(60, 'r').replace(2, 6, "K00001"), "FINDS");
  }
};

TEST_F(Find, TheNextFieldHoldingTheNameIsShownAndPf5GoesOnWithIt) {
  command("NAME");
  t_.press(aid::kPf5, 2, 13);
  EXPECT_EQ(message(), "FIELD FOUND");
  EXPECT_EQ(t_.cursor(), (kFirstRowScreenRow + 2) * 80 + 4);
  EXPECT_EQ(t_.attributeAt(kFirstRowScreenRow + 2, 1), 'Z');

  command("CODE");
  t_.press(aid::kPf5);  // the cursor on the found row: after it
  EXPECT_EQ(message(), "FIELD FOUND");
  EXPECT_EQ(firstName(), "ITEM-CODE");
  EXPECT_EQ(t_.cursor(), 404);
  t_.press(aid::kPf5);  // the same name, from the row of field 20
  EXPECT_EQ(firstName(), "ITEM-CODE");
  EXPECT_EQ(trimmed(description(10).substr(3, 30)), "ITEM-CODE");  // field 30
  t_.press(aid::kPf5, kFirstRowScreenRow + 0, 49);
  EXPECT_EQ(message(), "FIELD FOUND");
  EXPECT_EQ(t_.cursor(), (kFirstRowScreenRow + 10) * 80 + 4);
  t_.press(aid::kPf5);
  EXPECT_EQ(message(), "END OF DATA REACHED. FIELD NOT FOUND.  PF5 SEARCH FROM THE VERY BEGINNING");
  t_.press(aid::kPf5);  // from the layout's first field
  EXPECT_EQ(message(), "FIELD FOUND");
  EXPECT_EQ(firstName(), "ITEM-CODE");
}

TEST_F(Find, NamesThatCannotBeDataNamesAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"AB--C", "AT LEAST TWO HYPHENS IN A ROW"},
      {"ABC-", "FIELD NAME CAN NOT END WITH HYPHEN"},
      {"A*B", "INVALID CHARACTER IN THE FIELD NAME"},
      {"NOSUCH", "FIELD NOT FOUND"},
  };
  for (const auto& [name, text] : cases) {
    command(name + "     ");
    t_.press(aid::kPf5, 0, 1);
    EXPECT_EQ(message(), text) << name;
  }
  command("          ");
  t_.press(aid::kPf1);  // a new key forgets nothing of the name, only the state
  t_.press(aid::kPf5, 0, 1);
  EXPECT_EQ(message(), "FIELD NOT FOUND");
}

}  // namespace
}  // namespace layoutview::testing
