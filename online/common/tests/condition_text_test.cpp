/*
 * Checks how a response code becomes the message on a screen's line. Each program has its own
 * subset of conditions, so the same code can give different texts or fall to the unspecified one.
 * The first test looks at text and kept value, the second at how the line is overwritten.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/condition_text.h"

namespace {

namespace conditions = online::conditions;
using cics::Resp;

TEST(RespConditionText, EachProgramTestsItsOwnRows) {
  struct Case {
    const online::ConditionSubset& subset;
    int resp;
    std::string_view text;
    int kept;
  };
  // Code 70 shows the point: NOTAUTH for kRlens4, NOAUTH for kRlens3, and no row at all for
  // kRlensb. A missing row still gives a message and keeps the code.
  const Case cases[] = {
      {conditions::kRlens2, 13, "NOTFND", 13},
      {conditions::kRlens2, 36, "MAPFAIL RLMAP2", 36},
      {conditions::kRlensa, 36, "MAPFAIL RLMAPA", 36},
      {conditions::kRlens3, 36, "MAPFAIL", 36},
      {conditions::kRlens1, 15, "UNSPECIFIED ERROR CONDITION", 15},  // no DUPKEY row
      {conditions::kRlens2, 15, "DUPKEY", 15},
      {conditions::kRln001, 70, "NOTAUTH", 70},
      {conditions::kRlense, 70, "UNSPECIFIED ERROR CONDITION", 70},
      {conditions::kRlens3, 70, "NOAUTH", 70},
      {conditions::kRlens4, 70, "NOTAUTH", 70},
      {conditions::kRlensb, 70, "UNSPECIFIED ERROR CONDITION", 70},
      {conditions::kRlens4, 11, "TERMINAL ID ERROR", 11},
      {conditions::kRlens3, 11, "UNSPECIFIED ERROR CONDITION", 11},
      {conditions::kRlensf, 28, "TRANSACTION ID ERROR", 28},
      {conditions::kRlensa, 44, "QIDERR", 44},
      {conditions::kRlensc, 84, "DISABLED", 84},
      {conditions::kRlensd, 20, "ENDFILE", 20},
      {conditions::kRlensd, 1234, "UNSPECIFIED ERROR CONDITION", 234},  // its last three digits
  };
  for (const Case& c : cases) {
    const auto message = online::respConditionText(c.subset, static_cast<Resp>(c.resp));
    // Stops the test here, since the lines below dereference the message.
    ASSERT_TRUE(message) << c.resp;
    EXPECT_EQ(message->text, c.text) << c.resp;
    EXPECT_EQ(message->keptValue, c.kept) << c.resp;
  }
}

TEST(RespConditionText, LineIsTheTextThenBlanksAndNormalLeavesIt) {
  std::string line(79, 'x');
  // Normal gives no message at all, and the caller's line must keep what it held.
  EXPECT_FALSE(online::showCondition(conditions::kRlens2, Resp::Normal, line));
  EXPECT_EQ(line, std::string(79, 'x'));
  const auto shown = online::showCondition(conditions::kRlens2, Resp::NotFnd, line);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->keptValue, 13);
  // 6 characters of text and 73 blanks fill all 79, so nothing of the old line shows behind a
  // shorter text.
  EXPECT_EQ(line, "NOTFND" + std::string(73, ' '));
}

}  // namespace
