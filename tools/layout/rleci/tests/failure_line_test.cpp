/*
 * Checks how return codes and call outcomes are turned into text and exit codes, without loading
 * RLECI. Each CallResult is built by hand and put through failureLine, processReturnCode and
 * failed, so the three must agree on it.
 */
#include <gtest/gtest.h>

#include "rleci/external_call.h"

namespace {

TEST(ReturnCodeDigits, SignAndLastTwoDigits) {
  struct Case { int code; const char* digits; };
  // -100 ends in two zeros and so loses its sign, while -115 keeps it and loses its first digit.
  for (const Case& c : {Case{-3, "-03"}, Case{5, " 05"}, Case{0, " 00"}, Case{-100, " 00"},
                        Case{-115, "-15"}, Case{-16, "-16"}})
    EXPECT_EQ(rleci::returnCodeDigits(c.code), c.digits) << c.code;
}

TEST(FailureLine, NamesTheTextTheCodeAndAnyAbend) {
  struct Case { rleci::CallResult result; std::string line; int processReturnCode; };
  const Case cases[] = {
      {{.returnCode = 0}, "", 0},
      {{.returnCode = -3}, "NO CICS;ERROR-ID=-03;", -3},
      {{.returnCode = -7, .abendCode = "RFCL"}, "TRANSACTION ABEND;ERROR-ID=-07;ABEND=RFCL;", -7},
      {{.returnCode = -15}, "ALREADY ACTIVE;ERROR-ID=-15;", -15},
      // A code without a text still shows its value.
      {{.returnCode = -11}, "RETURN CODE -11;ERROR-ID=-11;", -11},
      {{.returnCode = -16}, "RETURN CODE -16;ERROR-ID=-16;", -16},
      // An abend that came back with return code 0 is a failure, never a success.
      {{.returnCode = 0, .abendCode = "ABCD"}, "TRANSACTION ABEND;ERROR-ID=-07;ABEND=ABCD;", -7},
  };
  for (const Case& c : cases) {
    const std::string line = c.result.failureLine();
    EXPECT_EQ(line.size(), 80u);
    // The expected text is padded to 80 here, so the table can leave the trailing blanks out.
    EXPECT_EQ(line, c.line + std::string(80 - c.line.size(), ' ')) << c.line;
    EXPECT_EQ(c.result.processReturnCode(), c.processReturnCode) << c.line;
    // An empty expected line also marks the one case that did not fail.
    EXPECT_EQ(c.result.failed(), !c.line.empty()) << c.line;
  }
}

}  // namespace
