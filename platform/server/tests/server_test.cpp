// The server driven from a terminal, with the two test programs loaded from their DLLs.
#include <gtest/gtest.h>

#include "counting_files.h"
#include "server/testing/scripted_terminal.h"

namespace server::testing {
namespace {

class TerminalScenario : public ::testing::Test {
 protected:
  TerminalScenario() : ts_(countingFiles(counts_)) {
    for (const char* transid : {"TEIB", "TCNV", "TXCT", "TMIS", "TLNK", "TABN", "TSTR"})
      server().defineTransaction(transid, "TSTPGMA");
    server().defineTransaction("TPRT", "TSTPGMB");
  }
  Server& server() { return ts_.server(); }

  // Types a transaction id on a cleared screen and presses ENTER.
  void startTransaction(ScriptedTerminal& t, std::string_view transid) {
    t.clear();
    ASSERT_TRUE(t.type(transid));
    t.press(cics::aid::kEnter);
  }

  std::shared_ptr<UnitOfWorkCounts> counts_ = std::make_shared<UnitOfWorkCounts>();
  TestServer ts_;
};

TEST_F(TerminalScenario, TransactionTypedOnClearScreenStartsWithoutCommarea) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "teib");
  EXPECT_EQ(trimRight(t.line(0)),
            "CALEN=0 FN=0000 AID=7D POS=4 T001/TEIB 0124075 140509");
  EXPECT_EQ(counts_->commits, 1);
}

TEST_F(TerminalScenario, ReturnTransidTakesTheNextKeyWithExactlyLengthBytes) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TCNV");
  EXPECT_EQ(t.line(0).substr(0, 16), "TURN 001 CALEN=0");
  t.press(cics::aid::kPf7, 3, 10);
  EXPECT_EQ(trimRight(t.line(0)),
            "TURN 002 CALEN=3 FN=0000 AID=F7 POS=250 T001/TCNV 0124075 140509");
  t.press(cics::aid::kClear);  // whatever the key, it goes to the conversation
  EXPECT_EQ(t.line(0).substr(0, 16), "TURN 003 CALEN=3");
}

TEST_F(TerminalScenario, XctlEntersTheNextProgramWithTheCallersAid) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TXCT");
  EXPECT_EQ(trimRight(t.line(0)),
            "B DATA=FROMA CALEN=5 FN=0E04 AID=F5 POS=4 T001/TXCT 0124075 140509");
  EXPECT_EQ(t.writes().size(), 1u) << "code after the XCTL ran";
}

TEST_F(TerminalScenario, TransferToAProgramNotInstalledReturnsPgmiderr) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TMIS");
  EXPECT_EQ(trimRight(t.line(0)), "XCTL=27 LINK=27");
}

TEST_F(TerminalScenario, LinkedProgramChangesTheCallersCommarea) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TLNK");
  EXPECT_EQ(t.line(0).substr(0, 39), "AFTER LINK DATA=LINKB CALEN=0 FN=0E02 A");
}

TEST_F(TerminalScenario, UnhandledConditionAbendsAndTheNextInputStartsClean) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TABN");
  EXPECT_EQ(trimRight(t.line(0)), "ARMED");
  t.press(cics::aid::kEnter);
  EXPECT_EQ(trimRight(t.line(0)),
            "TRANSACTION TABN ABENDED WITH CODE RCND: QIDERR NOT HANDLED IN TSTPGMA");
  EXPECT_EQ(counts_->commits, 1);
  EXPECT_EQ(counts_->backouts, 1);

  startTransaction(t, "TEIB");
  EXPECT_EQ(t.line(0).substr(0, 7), "CALEN=0");
}

TEST_F(TerminalScenario, StartRunsOnTheOtherTerminalAfterTheStartingTaskEnded) {
  ScriptedTerminal printer(server(), "RPRN");
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TSTR");
  EXPECT_EQ(trimRight(t.line(0)), "START=0 BADTERM=11 BADTRAN=28");
  EXPECT_EQ(trimRight(printer.line(0)),
            "B STARTCODE=SD RETRIEVE=0 DATA=PRINT-DATA AGAIN=20 LOG=A ENDING");
}

TEST_F(TerminalScenario, UnknownTransactionIsReportedWithoutATask) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "ZZZZ");
  EXPECT_EQ(trimRight(t.line(0)), "TRANSACTION ZZZZ IS NOT DEFINED");
  EXPECT_EQ(counts_->commits + counts_->backouts, 0);
}

}  // namespace
}  // namespace server::testing
