// The listener's runner on a real server: external calls run as its tasks, in the caller's
// unit of work.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/testing/counting_files.h"
#include "eci/server_runner.h"
#include "server/testing/scripted_terminal.h"

namespace {

using server::testing::TestServer;
using server::testing::UnitOfWorkCounts;

void startsANote(cics::Api& cics) { cics::raise(cics.start({.transid = "NOTE"})); }
// Each run adds one item to NOTES, so the item count tells how often the started task ran.
void notesThatItRan(cics::Api& cics) {
  int item = 0;
  cics::raise(cics.writeq({.queue = "NOTES", .from = {"RAN", 3}, .item = &item}));
}

TEST(ServerRunner, ACallsStartRunsOnlyOnceItsUnitOfWorkCommits) {
  TestServer ts(server::testing::countingFiles(std::make_shared<UnitOfWorkCounts>()));
  server::Server& server = ts.server();
  server.defineProgram("STARTER", &startsANote);
  server.defineProgram("NOTER", &notesThatItRan);
  server.defineTransaction("NOTE", "NOTER");
  eci::ServerRunner runner(server);
  const cics::TempStorage& queues = server.tempStorage();

  std::string area = "AREA";
  auto committed = runner.beginUnitOfWork();
  ASSERT_EQ(runner.run("STARTER", area, *committed), std::nullopt);
  // The count is read only once the server is idle; a task started too early could otherwise still
  // be on its way and be missed.
  server.waitUntilIdle();
  EXPECT_EQ(queues.itemCount("NOTES"), 0) << "started before its unit of work held";
  committed->commit();
  server.waitUntilIdle();
  EXPECT_EQ(queues.itemCount("NOTES"), 1);

  // Two ways to end without a commit: an explicit backout, and dropping the handle while the unit
  // is open. NOTES keeps the 1 item of the committed round, so a count of 2 would mean that a
  // backed-out START ran.
  for (const bool explicitBackout : {true, false}) {
    auto backedOut = runner.beginUnitOfWork();
    ASSERT_EQ(runner.run("STARTER", area, *backedOut), std::nullopt);
    if (explicitBackout) backedOut->backout();
    backedOut.reset();  // a client gone without closing
    server.waitUntilIdle();
    EXPECT_EQ(queues.itemCount("NOTES"), 1) << "a START of a unit of work backed out ran";
  }
}

}  // namespace
