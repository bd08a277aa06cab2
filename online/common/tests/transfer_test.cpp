/*
 * Checks the message for a failed program transfer, both for failures that build it from the
 * target's name and for those with a fixed text.
 */
#include <gtest/gtest.h>

#include "online/transfer.h"

namespace {

namespace failures = online::transfer_failures;

TEST(TransferFailureText, NamesTheTargetUpToItsFirstBlank) {
  // The failure is held by reference, which works because the table refers to namespace-level
  // constants that outlive it.
  struct Case { std::string_view target; const online::TransferFailure& failure; std::string_view text; };
  // The last two failures have a fixed text, so their targets do not appear in the result.
  const Case cases[] = {
      {"RLENS1  ", failures::kOnward, "PROGRAM RLENS1 NOT AVAILABLE"},
      {"RLN001", failures::kOnward, "PROGRAM RLN001 NOT AVAILABLE"},
      {"RLENS1", failures::kListBack, "PROGRAM RLENS1 NOT AVAILABLE. PRESS ANY KEY TO EXIT"},
      {"RLENS2", failures::kRlens3Back, "PROGRAM RLENS2 NOT AVAILABLE. PRESS CLEAR KEY TO EXIT"},
      {"RLENSD", failures::kRlenseBack, "PROGRAM RLENSD NOT AVAILABLE."},
      {"RLENS0", failures::kRlensaToMenu, "RL00 NOT AVAILABLE"},
      {"RLENSA", failures::kSelectionBack, "NEXT PROGRAM NOT AVAILABLE"},
  };
  for (const Case& c : cases) EXPECT_EQ(online::transferFailureText(c.target, c.failure), c.text);
}

}  // namespace
