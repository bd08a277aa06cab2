// DAYCNT as the screen programs LINK it.
#include <gtest/gtest.h>

#include <string>

#include "online/date_commarea.h"
#include "server/testing/scripted_terminal.h"

namespace {

using server::testing::ScriptedTerminal;
using server::testing::TestServer;
using server::testing::trimRight;

// TDAY: LINKs DAYCNT with 17 blanks and with a 10-byte area, and shows what came back
// (X'00' as '_').
void caller(cics::Api& cics) {
  std::string full(online::DateCommarea::kLength, ' ');
  std::string shortArea(10, '.');
  (void)cics.link({.program = "DAYCNT", .commarea = full, .length = static_cast<int>(full.size())});
  (void)cics.link({.program = "DAYCNT", .commarea = shortArea, .length = static_cast<int>(shortArea.size())});
  std::string text = full + "|" + shortArea;
  for (char& c : text)
    if (c == '\0') c = '_';
  cics::raise(cics.sendText({.from = text, .length = static_cast<int>(text.size()), .erase = true}));
  cics.returnTo({});
}

TEST(Daycnt, FillsTheCallersAreaFromTheTasksDate) {
  TestServer ts;
  ts.setTime({2025, 3, 1, 8, 0, 0});
  ts.server().defineProgram("TDAYCALL", &caller);
  ts.server().defineTransaction("TDAY", "TDAYCALL");
  ScriptedTerminal t(ts.server(), "T001");
  t.clear();
  t.type("TDAY");
  t.press(cics::aid::kEnter);
  // An area too short for the date is left as it was, not written past.
  EXPECT_EQ(trimRight(t.line(0)), "03/01/25 1_MAR_25|..........");
}

}  // namespace
