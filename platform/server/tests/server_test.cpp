// The server driven from a terminal, with the two test programs loaded from their DLLs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "server/testing/counting_files.h"
#include "server/testing/scripted_terminal.h"

namespace server::testing {
namespace {

class TerminalScenario : public ::testing::Test {
 protected:
  TerminalScenario() : ts_(countingFiles(counts_)) {
    for (const char* transid : {"TEIB", "TCNV", "TXCT", "TMIS", "TLNK", "TABN", "TSTR", "TMAP", "TNMS", "TNMP"})
      server().defineTransaction(transid, "TSTPGMA");
    server().defineTransaction("TPRT", "TSTPGMB");
  }
  Server& server() { return ts_.server(); }

  // Types a transaction id on a cleared screen and presses ENTER.
  void startTransaction(ScriptedTerminal& t, std::string_view transid) {
    t.clear();
    // ASSERT_TRUE returns from this helper alone, so after a refused id the calling test still
    // goes on to its own checks.
    ASSERT_TRUE(t.type(transid));
    t.press(cics::aid::kEnter);
  }

  // The spool files of the print tasks, oldest first.
  std::vector<std::string> spooled() const {
    std::vector<std::filesystem::path> paths;
    // With the error code, a spool directory that does not exist yet gives an empty loop, and so
    // an empty result, instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ts_.workDirectory() / "spool", ec))
      paths.push_back(entry.path());
    // Directory order is unspecified. Sorting by path gives oldest first only while the spool file
    // names sort in the order they were created.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> contents;
    for (const auto& path : paths) {
      std::ifstream in(path, std::ios::binary);
      contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return contents;
  }

  // Declared before ts_ because members are initialised in declaration order and the constructor
  // hands counts_ to ts_.
  std::shared_ptr<UnitOfWorkCounts> counts_ = std::make_shared<UnitOfWorkCounts>();
  TestServer ts_;
};

TEST_F(TerminalScenario, TransactionTypedOnClearScreenStartsWithoutCommarea) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "teib");
  // The id typed in lower case comes back as TEIB because transactionIdTyped capitalises it. POS=4
  // is the cursor after four characters typed from position 0, and AID=7D is ENTER.
  EXPECT_EQ(trimRight(t.line(0)),
            "CALEN=0 FN=0000 AID=7D POS=4 T001/TEIB 0124075 140509");
  EXPECT_EQ(counts_->commits, 1);
}

TEST_F(TerminalScenario, ReturnTransidTakesTheNextKeyWithExactlyLengthBytes) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TCNV");
  EXPECT_EQ(t.line(0).substr(0, 16), "TURN 001 CALEN=0");
  // Row 3, column 10 is position 3 * 80 + 10 = 250, the POS expected below.
  t.press(cics::aid::kPf7, 3, 10);
  EXPECT_EQ(trimRight(t.line(0)),
            "TURN 002 CALEN=3 FN=0000 AID=F7 POS=250 T001/TCNV 0124075 140509");
  t.press(cics::aid::kClear);  // whatever the key, it goes to the conversation
  EXPECT_EQ(t.line(0).substr(0, 16), "TURN 003 CALEN=3");
}

TEST_F(TerminalScenario, XctlEntersTheNextProgramWithTheCallersAid) {
  ScriptedTerminal t(server(), "T001");
  // The five bytes FROMA do not begin with LINK, so TSTPGMB shows them instead of changing them.
  // AID is F5 although ENTER (7D) was pressed, so it is the caller's value that crosses the XCTL,
  // and the transaction is still TXCT.
  startTransaction(t, "TXCT");
  EXPECT_EQ(trimRight(t.line(0)),
            "B DATA=FROMA CALEN=5 FN=0E04 AID=F5 POS=4 T001/TXCT 0124075 140509");
  EXPECT_EQ(t.writes().size(), 1u) << "code after the XCTL ran";
}

TEST_F(TerminalScenario, TransferToAProgramNotInstalledReturnsPgmiderr) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TMIS");
  // 27 is PGMIDERR. Both numbers on one line show that the program got control back after each
  // failed command.
  EXPECT_EQ(trimRight(t.line(0)), "XCTL=27 LINK=27");
}

TEST_F(TerminalScenario, LinkedProgramChangesTheCallersCommarea) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TLNK");
  // TSTPGMB finds five bytes beginning with LINK, sets the last to B and returns without a screen.
  // The caller's own CALEN=0 is back after the call.
  EXPECT_EQ(t.line(0).substr(0, 39), "AFTER LINK DATA=LINKB CALEN=0 FN=0E02 A");
}

TEST_F(TerminalScenario, UnhandledConditionAbendsAndTheNextInputStartsClean) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TABN");
  EXPECT_EQ(trimRight(t.line(0)), "ARMED");
  t.press(cics::aid::kEnter);
  EXPECT_EQ(trimRight(t.line(0)),
            "TRANSACTION TABN ABENDED WITH CODE RCND: QIDERR NOT HANDLED IN TSTPGMA");
  // The commit belongs to the first task, which showed ARMED; the backout belongs to the one that
  // abended.
  EXPECT_EQ(counts_->commits, 1);
  EXPECT_EQ(counts_->backouts, 1);

  // CALEN=0 shows that the abend also ended the conversation, so no commarea reaches the new task.
  startTransaction(t, "TEIB");
  EXPECT_EQ(t.line(0).substr(0, 7), "CALEN=0");
}

TEST_F(TerminalScenario, ACommitThatDoesNotHoldAbendsTheTask) {
  counts_->commitsFail = true;
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TEIB");
  EXPECT_EQ(trimRight(t.line(0)), "TRANSACTION TEIB ABENDED WITH CODE TCMT: COMMIT FAILED");
  // A failed commit is followed by a backout, so the unit of work is not left open.
  EXPECT_EQ(counts_->backouts, 1);
}

TEST_F(TerminalScenario, StartRunsOnTheOtherTerminalAfterTheStartingTaskEnded) {
  ScriptedTerminal printer(server(), "RPRN");
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TSTR");
  // 0 is NORMAL, 11 TERMIDERR and 28 TRANSIDERR: the two bad STARTs are reported to the program
  // and do not abend it.
  EXPECT_EQ(trimRight(t.line(0)), "START=0 BADTERM=11 BADTRAN=28");
  const std::vector<bms::Outbound> printed = printer.writes();
  ASSERT_EQ(printed.size(), 2u);
  // LOG is the eight-byte item TSTPGMB reads from the STARTLOG queue; finding it there shows that
  // the starting task had already written it. AGAIN is the response to a second RETRIEVE, after
  // the first took the data.
  EXPECT_EQ(printed[0].text, "B STARTCODE=SD RETRIEVE=0 DATA=PRINT-DATA AGAIN=20 LOG=A ENDING");
  EXPECT_EQ(spooled(), std::vector<std::string>{
                           "B STARTCODE=SD RETRIEVE=0 DATA=PRINT-DATA AGAIN=20 LOG=A ENDING\n"
                           "END OF REPORT\n"});  // one sheet: 66 lines a page
}

TEST_F(TerminalScenario, PrintTaskGoesToTheSpoolWithoutAPrinterConnected) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TSTR");
  startTransaction(t, "TSTR");
  const std::vector<std::string> files = spooled();
  ASSERT_EQ(files.size(), 2u) << "one file per print task";
  EXPECT_EQ(files[1].substr(0, 14), "B STARTCODE=SD");
}

TEST_F(TerminalScenario, SendMapAndReceiveMapKeepTheFieldRules) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "TMAP");
  EXPECT_EQ(trimRight(t.line(0)), " TEST MAP");
  // The cursor waits at the first position of COUNT, not at NAME, the first input field.
  EXPECT_EQ(t.cursor(), 3 * 80 + 10);

  t.press(cics::aid::kEnter);  // nothing typed: MAPFAIL, the map as it was
  EXPECT_EQ(trimRight(t.line(5)), " RESP=36 NAME=~~~~~~~~/0 COUNT=~~~~~/0");

  EXPECT_FALSE(t.typeAt(0, 1, "X")) << "a constant is protected";
  EXPECT_FALSE(t.typeAt(3, 10, "12A")) << "a numeric field takes digits";
  EXPECT_TRUE(t.typeAt(2, 10, "alice"));
  t.press(cics::aid::kEnter);
  // NAME is padded to its eight positions while its length stays 5. COUNT still has length 0, so
  // the refused 12A left nothing behind.
  EXPECT_EQ(trimRight(t.line(5)), " RESP=0 NAME=alice   /5 COUNT=~~~~~/0");
  EXPECT_EQ(trimRight(t.line(2)), "          alice");
  EXPECT_EQ(t.attributeAt(2, 12), 'I');
}

// A screen that cannot go out for want of its map never leaves the terminal locked: the
// task abends, the terminal shows why with its keyboard free, and the next key starts anew.
TEST_F(TerminalScenario, SendMapOfAMapNotInstalledAbendsAndFreesTheKeyboard) {
  const std::pair<const char*, const char*> cases[] = {
      {"TNMS", "TRANSACTION TNMS ABENDED WITH CODE RMAP: MAPSET NOT INSTALLED NOMAPS"},
      {"TNMP", "TRANSACTION TNMP ABENDED WITH CODE RMAP: MAP NOT IN MAPSET TSTMAPS: NOMAP"}};
  // One terminal serves both cases, so the second also runs on a terminal that has already been
  // through an abend.
  ScriptedTerminal t(server(), "T001");
  for (const auto& [transid, shown] : cases) {
    startTransaction(t, transid);
    EXPECT_EQ(trimRight(t.line(0)), shown);
    ASSERT_FALSE(t.writes().empty());
    EXPECT_TRUE(t.writes().back().freekb);
    startTransaction(t, "TEIB");
    EXPECT_EQ(t.line(0).substr(0, 7), "CALEN=0") << "the next key starts a task of its own";
  }
  // One backout for each abended case; the TEIB tasks between them add none.
  EXPECT_EQ(counts_->backouts, 2);
}

TEST_F(TerminalScenario, UnknownTransactionIsReportedWithoutATask) {
  ScriptedTerminal t(server(), "T001");
  startTransaction(t, "ZZZZ");
  EXPECT_EQ(trimRight(t.line(0)), "TRANSACTION ZZZZ IS NOT DEFINED");
  // A sum of zero means that no unit of work was either committed or backed out.
  EXPECT_EQ(counts_->commits + counts_->backouts, 0);
}

}  // namespace
}  // namespace server::testing
