// PF5 on the scripted terminal: the three argument forms, the repeat cycle, and the page
// and cursor a match is shown with.
#include "view_fixture.h"

namespace recordview::testing {
namespace {

using server::testing::trimRight;

// Bytes 1 to 1200: the key at 3, "CATCAT" at 20, "CAT" at 150, "BIG CAT" at 400, X'31C2' at
// 300, "CAT" at 1100, "XY" at the very end; '-' elsewhere.
std::string findRecord() {
  std::string r(1200, '-');
  auto put = [&r](int at, std::string_view s) { r.replace(static_cast<std::size_t>(at - 1), s.size(), s); };
  put(1, "AB000010");
  put(20, "CATCAT");
  put(150, "CAT");
  put(300, "1\xC2");
  put(400, "BIG CAT");
  put(1100, "CAT");
  put(1199, "XY");
  return r;
}

class Find : public ViewTest {
 protected:
  void SetUp() override { enterKeySequenced(findRecord()); }
  void find(std::string_view argument) { commandKey(argument, aid::kPf5); }
  void again() { t_.press(aid::kPf5, t_.cursor() / 80, t_.cursor() % 80); }
  static int at(int row, int column) { return row * 80 + column; }
};

TEST_F(Find, RepeatedPf5WalksTheMatchesThenStartsAgainFromTheTop) {
  find("CAT");
  EXPECT_EQ(message(), "'CAT' STARTS AT 20 BYTE");
  EXPECT_EQ(t_.cursor(), at(5, 3 + 19));
  EXPECT_EQ(command(), "");
  again();  // one byte on from a match is found too
  EXPECT_EQ(message(), "'CAT' STARTS AT 23 BYTE");
  EXPECT_EQ(t_.cursor(), at(5, 3 + 22));
  again();
  EXPECT_EQ(message(), "'CAT' STARTS AT 150 BYTE");
  EXPECT_EQ(t_.cursor(), at(7, 3 + 21));
  EXPECT_EQ(label(0), "    0") << "a match on the page keeps it";
  again();
  EXPECT_EQ(message(), "'CAT' STARTS AT 404 BYTE");
  again();
  EXPECT_EQ(message(), "'CAT' STARTS AT 1100 BYTE");
  EXPECT_EQ(label(0), " 1088") << "its line at the top of a new page";
  EXPECT_EQ(t_.cursor(), at(5, 3 + 11));
  again();
  EXPECT_EQ(message(), "BOTTOM OF DATA REACHED");
  EXPECT_EQ(t_.cursor(), at(5, 3 + 11));
  again();  // the cursor left in place: from byte 1
  EXPECT_EQ(message(), "'CAT' STARTS AT 20 BYTE");
  EXPECT_EQ(label(0), "    0");
}

TEST_F(Find, AnArgumentThatIsNotThereSaysSoTwice) {
  find("DOG");
  EXPECT_EQ(message(), "BOTTOM OF DATA REACHED");
  EXPECT_EQ(t_.cursor(), kCommandPosition);
  again();
  EXPECT_EQ(message(), "SEARCH ARGUMENT NOT FOUND");
}

TEST_F(Find, MovingTheCursorBackFindsTheLastMatchAgainAndAnotherKeyStartsAfresh) {
  find("CAT");
  again();  // 23
  t_.press(aid::kPf5, 5, 3 + 19);  // back on the match at 20
  EXPECT_EQ(message(), "'CAT' STARTS AT 20 BYTE");
  t_.press(aid::kPf5, 5, 3 + 22);  // forward onto 23: passed over
  EXPECT_EQ(message(), "'CAT' STARTS AT 150 BYTE");
  t_.press(aid::kPf4, 5, 3 + 22);  // another key between
  t_.press(aid::kPf5, 5, 3 + 22);
  EXPECT_EQ(message(), "'CAT' STARTS AT 23 BYTE");
}

TEST_F(Find, ArgumentForms) {
  struct Case { std::string_view typed; std::string_view message; int cursor; };
  const Case cases[] = {
      {"\"BIG CAT\"", "'\"BIG CAT\"' STARTS AT 400 BYTE", at(11, 3 + 15)},
      {"\"BIG\" THE REST\"", "'\"BIG\" THE REST\"' STARTS AT 400 BYTE", at(11, 3 + 15)},  // ends at the quote
      {"X\"434154\"", "'X\"434154\"' STARTS AT 20 BYTE", at(5, 3 + 19)},
      {"X\"1C2\"", "'X\"1C2\"' STARTS AT 300 BYTE", at(9, 3 + 43)},  // from the low half of byte 300
      {"\"XY  \"", "'\"XY  \"' STARTS AT 1199 BYTE", at(5, 3 + 46)},  // past the end: blanks
      {"cat", "BOTTOM OF DATA REACHED", kCommandPosition},  // the case counts
      {"\"\"", "'\"\"' STARTS AT 1 BYTE", at(5, 3)},
      {"X\"4a\"", "INVALID HEX SYMBOL AT CURSOR POSITION", kCommandPosition + 3},
      {"X\"41G1\"", "INVALID HEX SYMBOL AT CURSOR POSITION", kCommandPosition + 4},
      {"CA T", "SEARCH ARGUMENT UNREGOGNIZED", kCommandPosition},
      {"X\"41", "SEARCH ARGUMENT UNREGOGNIZED", kCommandPosition},
      {"CAT\"", "SEARCH ARGUMENT UNREGOGNIZED", kCommandPosition},
      {"\"CAT", "SEARCH ARGUMENT UNREGOGNIZED", kCommandPosition},
  };
  for (const Case& c : cases) {
    commandKey("M", aid::kPf7);
    find(c.typed);
    EXPECT_EQ(message(), c.message) << c.typed;
    EXPECT_EQ(t_.cursor(), c.cursor) << c.typed;
    const bool refused = c.message.starts_with("INVALID") || c.message.starts_with("SEARCH");
    EXPECT_EQ(command(), refused ? c.typed : "") << c.typed;
    EXPECT_EQ(commandBright(), refused) << c.typed;
    t_.typeAt(kCommandRow, 13, std::string(64, ' '));
  }
}

TEST_F(Find, AHexArgumentInHexFormPutsTheCursorOnItsDigitRow) {
  t_.press(aid::kPf2);
  find("X\"1C2\"");
  EXPECT_EQ(message(), "'X\"1C2\"' STARTS AT 300 BYTE");
  EXPECT_EQ(t_.cursor(), at(17 + 2, 3 + 43)) << "the low-digit row of the last triple";
  commandKey("M", aid::kPf7);
  find("X\"434154\"");
  EXPECT_EQ(t_.cursor(), at(5 + 1, 3 + 19)) << "the high-digit row";
  commandKey("M", aid::kPf7);
  find("CAT");
  EXPECT_EQ(t_.cursor(), at(5, 3 + 19)) << "a text argument: the character row";
}

TEST_F(Find, Pf5WithNothingToFind) {
  t_.press(aid::kPf5);
  EXPECT_EQ(message(), "NO SEARCH ARGUMENT ENTERED");
  find("\"\"");  // an empty argument leaves nothing to repeat
  t_.press(aid::kPf5);
  EXPECT_EQ(message(), "NO SEARCH ARGUMENT ENTERED");
}

TEST_F(Find, ARefusedLineKeepsTheStoredArgumentAsItWas) {
  find("X\"1C2\"");
  find("CA T");
  t_.typeAt(kCommandRow, 13, std::string(64, ' '));
  t_.press(aid::kPf5, 2, 13);
  EXPECT_EQ(message(), "'X\"1C2\"' STARTS AT 300 BYTE") << "still a hex argument, matching from a low half";
}

TEST_F(Find, TheMatchMessageIsCutToTheLine) {
  const std::string dashes = "\"" + std::string(62, '-') + "\"";  // found at 26
  find(dashes);
  EXPECT_EQ(message(), "'" + dashes + "' STARTS AT 26");  // 79 characters
}

}  // namespace
}  // namespace recordview::testing
