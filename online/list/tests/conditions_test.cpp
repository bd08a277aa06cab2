/*
 * Checks how a record selection is prepared and applied. prepareConditions turns the typed
 * conditions into hex forms and picks the ones that bear on the key; conditionsHold over
 * testRecordConditions then decides a whole record, while keyConditionPretest judges by the key
 * alone and may end the browse. Record cases run through qualifies, which also compares that path
 * with the RecordTest class. Positions count from 1, and so do the condition numbers in lowKey and
 * highKey, where 0 means none.
 */
#include <gtest/gtest.h>

#include <string>

#include "conditions.h"

namespace recordlist {
namespace {

ConditionInput cond(char type, std::string value, int start, std::string op) {
  // Must be taken before value is moved from in the return statement.
  const int length = static_cast<int>(value.size());
  return {type, length, std::move(value), start, std::move(op)};
}

// A default ConditionInput stands for a condition left out. Connectors are three characters wide,
// so OR is written with a trailing blank.
Selection select(ConditionInput c1, ConditionInput c2 = {}, ConditionInput c3 = {},
                 std::string k1 = "AND", std::string k2 = "AND") {
  return {{std::move(c1), std::move(c2), std::move(c3)}, {std::move(k1), std::move(k2)}};
}

constexpr int kKeyPosition = 1;
constexpr int kKeyLength = 4;

// With keySequenced false no condition counts as a key condition, so the outcome rests on the
// record comparison alone. The check inside does not stop the test; the caller still gets the
// result of the two-function path.
bool qualifies(const Selection& s, std::string_view record, bool keySequenced = false) {
  const Preparation p = prepareConditions(s, kKeyPosition, kKeyLength, keySequenced);
  const bool holds = conditionsHold(s, testRecordConditions(s, p.prepared, record));
  EXPECT_EQ(RecordTest(s, p.prepared).passes(record), holds) << "the walk's test differs";
  return holds;
}

TEST(PrepareConditions, BuildsHexAndKeyForms) {
  // "AB" becomes the digits 4142, filled with blanks to 74 characters. Position 5 is just behind
  // the key in 1 to 4, so there is no key condition.
  const Preparation ab = prepareConditions(select(cond('C', "AB", 5, "EQ")), 1, 4, true);
  EXPECT_EQ(ab.prepared.hex[0], "4142" + std::string(70, ' '));
  EXPECT_FALSE(ab.prepared.onKey[0]);
  EXPECT_EQ(ab.prepared.lowKey, 0);

  const Preparation odd = prepareConditions(select(cond('X', "C1C", 1, "EQ")), 1, 4, true);
  EXPECT_EQ(odd.prepared.hex[0].substr(0, 4), "C1C ");
  EXPECT_TRUE(odd.prepared.onKey[0]);
  EXPECT_EQ(odd.prepared.byteCount[0], 1);  // the odd last digit has no byte
  EXPECT_EQ(odd.conditionStartKey.substr(0, 2), std::string("\xC1\0", 2));

  // A single digit fills no whole byte, so it adds nothing to the start key, which stays at low
  // values for all 100 bytes.
  const Preparation oneDigit = prepareConditions(select(cond('X', "1", 1, "GE")), 1, 4, true);
  EXPECT_EQ(oneDigit.prepared.byteCount[0], 0);
  EXPECT_EQ(oneDigit.conditionStartKey, std::string(100, '\0'));

  // Seven characters against a key of four: only the bytes that lie in the key are counted.
  const Preparation longer = prepareConditions(select(cond('C', "ABCDEFG", 1, "GE")), 1, 4, true);
  EXPECT_EQ(longer.prepared.byteCount[0], kKeyLength);

  // Position 2 lies within the key, but a condition counts as a key condition only when it starts
  // at the key's first byte.
  const Preparation offKey = prepareConditions(select(cond('C', "AB", 2, "EQ")), 1, 4, true);
  EXPECT_FALSE(offKey.prepared.onKey[0]);

  const Preparation relative = prepareConditions(select(cond('C', "AB", 1, "EQ")), 1, 4, false);
  EXPECT_EQ(relative.prepared.hex[0].substr(0, 4), "4142");
  EXPECT_FALSE(relative.prepared.onKey[0]);
  EXPECT_EQ(relative.prepared.lowKey, 0);
}

// The condition with the smallest value becomes the low one and the largest the high one: B, C, A
// gives low 3 and high 2. A lone key condition is both. The cases with equal values pin down which
// number wins a tie.
TEST(PrepareConditions, ChoosesLowAndHighKeyConditions) {
  struct Case {
    const char* v1;
    const char* v2;
    const char* v3;
    int low, high;
  };
  const Case cases[] = {
      {"B", "A", nullptr, 2, 1}, {"A", "A", nullptr, 1, 2},  // equal 1 and 2: low 1
      {"A", nullptr, "A", 3, 1},                              // equal 1 and 3: low 3
      {nullptr, "A", "B", 2, 3}, {"A", "A", "A", 3, 1},       // three equal: low 3
      {"B", "C", "A", 3, 2},     {"A", "C", "B", 1, 2},  {"C", "A", "B", 2, 1},
      {"M", nullptr, nullptr, 1, 1},
  };
  for (const Case& c : cases) {
    auto key = [](const char* v) { return v ? cond('C', v, 1, "GE") : ConditionInput{}; };
    const Preparation p = prepareConditions(select(key(c.v1), key(c.v2), key(c.v3)), 1, 4, true);
    EXPECT_EQ(p.prepared.lowKey, c.low) << c.v1 << " " << (c.v2 ? c.v2 : "-");
    EXPECT_EQ(p.prepared.highKey, c.high);
  }
}

// A typed start key wins over a condition. A condition helps only if it sets a lower bound that
// every wanted record must meet: LT has no such bound, and with OR a record below "AB" may qualify
// through the other condition. The browse then starts at low values. The result is cut or filled
// to the key length, here 4.
TEST(BrowseStartKey, TypedKeyThenUsableKeyConditionThenLowValues) {
  const std::string blank(50, ' ');
  struct Case {
    std::string typed;
    Selection selection;
    std::string expected;
  };
  const Case cases[] = {
      {"K2" + std::string(48, ' '), select(cond('C', "A", 1, "EQ")), "K2  "},
      {blank, select(cond('C', "AB", 1, "GE")), std::string("AB\0\0", 4)},
      {blank, select(cond('C', "AB", 1, "LT")), std::string(4, '\0')},
      {blank, select(cond('C', "AB", 1, "GE"), cond('C', "Z", 9, "EQ"), {}, "OR "),
       std::string(4, '\0')},
      {std::string(1, '\0') + std::string(49, 'K'), select(cond('C', "AB", 1, "EQ")),
       std::string("AB\0\0", 4)},  // a start key that begins below the blank is none
      {blank, select({}), std::string(4, '\0')},
  };
  for (const Case& c : cases) {
    const Preparation p = prepareConditions(c.selection, 1, 4, true);
    EXPECT_EQ(browseStartKey(c.typed, c.selection, p.prepared, p.conditionStartKey, 4), c.expected);
  }
}

// In "0001ABCD" position 5 is the "A". Values compare as hex digits, so X'80' ranks above X'7F',
// which a comparison of signed characters would reverse. For the half-byte cases, X'C1' X'C2'
// reads C1C2 and holds 1C2 from the second digit on, while X'1C' X'2F' holds it from the first.
TEST(RecordTest, ComparesHexFormsUnsigned) {
  struct Case {
    ConditionInput c;
    std::string record;
    bool holds;
  };
  const std::string rec = "0001ABCD";
  const Case cases[] = {
      {cond('C', "ABC", 5, "EQ"), rec, true},
      {cond('C', "ABC", 5, "NE"), rec, false},
      {cond('C', "ABD", 5, "LT"), rec, true},
      {cond('C', "ABB", 5, "GT"), rec, true},
      {cond('C', "ABC", 5, "GE"), rec, true},
      {cond('C', "ABC", 5, "LE"), rec, true},
      // the record holds every compared byte (up to its very last one) or not, each operator
      {cond('C', "ABCE", 5, "EQ"), rec, false},
      {cond('C', "ABCE", 5, "NE"), rec, true},
      {cond('C', "ABCD", 5, "EQ"), rec, true},
      {cond('C', "ABCD", 5, "XX"), rec, true},  // an unknown operator never rejects
      {cond('C', "0001ABCE", 1, "LT"), rec, true},
      {cond('C', "0001ABCE", 1, "GE"), rec, false},
      {cond('C', "ABCDE", 5, "LT"), rec, true},
      {cond('C', "ABCDE", 5, "NE"), rec, true},
      {cond('C', "0", 0, "EQ"), rec, false},  // a start before the record
      {cond('C', "0", 0, "LT"), rec, true},
      // beyond the end of the record: blanks, below every value
      {cond('C', "A", 20, "EQ"), rec, false},
      {cond('C', "A", 20, "GE"), rec, false},
      {cond('C', "A", 20, "LT"), rec, true},
      {cond('C', "A", 20, "NE"), rec, true},
      // ends inside the compared range: equal as far as it goes, then lower
      {cond('C', "CDE", 7, "EQ"), rec, false},
      {cond('C', "CDE", 7, "LT"), rec, true},
      // bytes above X'7F' compare above the letters
      {cond('C', "A", 1, "GT"), std::string("\xE9", 1), true},
      {cond('X', "7F", 1, "GT"), std::string("\x80", 1), true},
      {cond('X', "41", 5, "EQ"), rec, true},
      // an odd digit count compares half a byte at the end, then from the low half
      {cond('X', "1C2", 5, "EQ"), "0001\xC1\xC2", true},
      {cond('X', "1C2", 5, "EQ"), "0001\x1C\x2F", true},
      {cond('X', "C1C2", 5, "EQ"), "0001\x0C\x1C\x2F", true},
      {cond('X', "C1C2", 5, "EQ"), "0001\x0C\x1C\x3F", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qualifies(select(c.c), c.record), c.holds)
        << c.c.type << " " << c.c.value << " " << c.c.op << " at " << c.c.start;
}

// AND binds before OR: yes OR no AND no is true, though working from left to right would give
// false. An unknown connector rejects the record even when all three conditions hold, and an empty
// selection accepts every record.
TEST(RecordTest, CombinesThroughConnectors) {
  const ConditionInput yes = cond('C', "A", 1, "EQ");
  const ConditionInput no = cond('C', "B", 1, "EQ");
  struct Case {
    Selection s;
    bool holds;
  };
  const Case cases[] = {
      {select(no, yes, {}, "OR "), true},         {select(no, yes, {}, "AND"), false},
      {select(yes, no, no, "OR ", "AND"), true},  {select(no, yes, yes, "OR ", "AND"), true},
      {select(no, no, yes, "OR ", "AND"), false}, {select(no, no, yes, "AND", "OR "), true},
      {select(no, no, yes, "OR ", "OR "), true},  {select(yes, yes, yes, "AND", "XX "), false},
      {select({}, yes), false},  // a second condition without a first
      {select({}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(qualifies(c.s, "A"), c.holds);
}

// Keys arrive in ascending order, so the browse may end only when no later key can qualify. For EQ
// "K1", K0xx is still ahead of the match and reading goes on, but K2xx is past it. LT ends at the
// first key that fails. GT, GE and NE have no upper bound, so a failing key there says nothing
// about later ones. Only the two bytes of the value are compared, hence K1xx equals "K1".
TEST(KeyPretest, EndsTheBrowseOnceTheKeysHavePassed) {
  struct Case {
    std::string op;
    std::string key;
    bool met, ends;
  };
  const Case cases[] = {
      {"EQ", "K1xx", true, false}, {"EQ", "K0xx", false, false}, {"EQ", "K2xx", false, true},
      {"LT", "K0xx", true, false}, {"LT", "K1xx", false, true},  {"LE", "K2xx", false, true},
      {"GT", "K2xx", true, false}, {"GT", "K1xx", false, false}, {"GE", "K1xx", true, false},
      {"NE", "K1xx", false, false},
  };
  for (const Case& c : cases) {
    const Selection s = select(cond('C', "K1", 1, c.op));
    const Preparation p = prepareConditions(s, 1, 4, true);
    const KeyPretest t = keyConditionPretest(s, p.prepared, c.key);
    EXPECT_EQ(t.met[0], c.met) << c.op << " " << c.key;
    EXPECT_EQ(t.browseEnds, c.ends) << c.op << " " << c.key;
  }
}

// Hex digits may hold from the low half of the key's first byte, in any order of the keys:
// the pre-test turns a record away only when neither comparison can hold, and never ends
// the browse.
TEST(KeyPretest, AHexKeyConditionIsTestedFromBothHalvesAndNeverEndsTheBrowse) {
  struct Case {
    std::string key;
    bool met;
  };
  // 4B31 is "K1" from the first digit on. The key X'04B31F' holds the same digits from its second
  // digit on, yet sorts far below "K1", so matching keys do not lie in one run.
  const Case cases[] = {{"K1xx", true}, {"\x04\xB3\x1F", true}, {"K2xx", false}, {"\x04\xB3\x2F", false}};
  const Selection s = select(cond('X', "4B31", 1, "EQ"));
  const Preparation p = prepareConditions(s, 1, 3, true);
  for (const Case& c : cases) {
    // Cuts the four-character keys to the key length of 3 given to prepareConditions.
    const KeyPretest t = keyConditionPretest(s, p.prepared, c.key.substr(0, 3));
    EXPECT_EQ(t.met[0], c.met) << c.key;
    EXPECT_FALSE(t.browseEnds) << c.key;
  }
}

// The key K2xx fails the first condition, but the record may still have "Z" at position 9, and so
// may any later one. Ending the browse here would lose those records.
TEST(KeyPretest, NeverEndsTheBrowseWhenAConnectorIsOr) {
  const Selection s = select(cond('C', "K1", 1, "EQ"), cond('C', "Z", 9, "EQ"), {}, "OR ");
  const Preparation p = prepareConditions(s, 1, 4, true);
  const KeyPretest t = keyConditionPretest(s, p.prepared, "K2xx");
  EXPECT_FALSE(t.met[0]);
  EXPECT_FALSE(t.browseEnds);
}

// The low condition gives the lower end of the range and the high one the upper end. "Mzzz" still
// meets LE "M" because only the first byte is compared; "Naaa" is the first key here beyond the
// range.
TEST(KeyPretest, RangeOfTwoKeyConditions) {
  const Selection s = select(cond('C', "A", 1, "GE"), cond('C', "M", 1, "LE"));
  const Preparation p = prepareConditions(s, 1, 4, true);
  EXPECT_EQ(p.prepared.lowKey, 1);
  EXPECT_EQ(p.prepared.highKey, 2);
  EXPECT_FALSE(keyConditionPretest(s, p.prepared, "Mzzz").browseEnds);
  const KeyPretest past = keyConditionPretest(s, p.prepared, "Naaa");
  EXPECT_TRUE(past.browseEnds);
  EXPECT_FALSE(past.met[1]);
}

// One digit leaves no whole byte to compare in the key, so the pre-test reports the condition as
// met. A false here would drop records that the record test might accept.
TEST(KeyPretest, SingleDigitKeyConditionIsLeftToTheFullTest) {
  const Selection s = select(cond('X', "1", 1, "LT"));
  const Preparation p = prepareConditions(s, 1, 4, true);
  const KeyPretest t = keyConditionPretest(s, p.prepared, "\x05xxx");
  EXPECT_TRUE(t.met[0]);
  EXPECT_FALSE(t.browseEnds);
}

}  // namespace
}  // namespace recordlist
