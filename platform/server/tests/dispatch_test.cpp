// The dispatcher with programs built into the test: terminal ids, concurrency between
// terminals, the ways a task abends, and external calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "server/testing/counting_files.h"
#include "server/testing/scripted_terminal.h"

namespace server::testing {
namespace {

void showText(cics::Api& cics, std::string_view text) {
  cics::raise(cics.sendText({.from = text, .length = static_cast<int>(text.size()), .erase = true}));
}

struct NullDevice final : TerminalDevice {
  void send(const bms::Outbound&) override {}
};

TEST(Terminals, RequestedIdIsGivenWhenValidAndFree) {
  TestServer ts;
  Server& server = ts.server();
  auto device = std::make_shared<NullDevice>();
  EXPECT_EQ(server.connectTerminal("T001", device), "T001");
  const struct {
    const char* requested;
    const char* why;
  } refused[] = {{"T001", "taken"}, {"t002", "lower case"}, {"T0001", "too long"}, {"", "empty"}, {"A/B", "not A-Z 0-9"}};
  // A refused name must not end the connection attempt: the terminal gets another id, itself a
  // valid name of at most four characters.
  for (const auto& r : refused) {
    const std::string id = server.connectTerminal(r.requested, device);
    EXPECT_NE(id, r.requested) << r.why;
    EXPECT_TRUE(validResourceName(id, 4)) << id;
  }
  server.disconnect("T001");
  EXPECT_EQ(server.connectTerminal("T001", device), "T001") << "free again after a disconnect";
  EXPECT_EQ(server.connectTerminal("RPRN", device), "RPRN") << "a defined terminal nobody uses";
}

TEST(Terminals, WithEveryGeneratedIdInUseAnotherTerminalIsRefused) {
  TestServer ts;
  Server& server = ts.server();
  auto device = std::make_shared<NullDevice>();
  std::string some;
  // These connections are all kept, so the loop uses up the generated ids; some ends up holding
  // the last one given.
  for (int n = 0; n < Server::kGeneratedTerminalIds; ++n)
    ASSERT_TRUE(validResourceName(some = server.connectTerminal("", device), 4)) << n;
  EXPECT_EQ(server.connectTerminal("", device), "");
  // With the rest still taken, the id freed here is the only one the server can give, so the next
  // connection must get exactly this one.
  server.disconnect(some);
  EXPECT_EQ(server.connectTerminal("", device), some);
}

TEST(Terminals, DisconnectDropsOnlyThatTerminalsConversation) {
  TestServer ts;
  Server& server = ts.server();
  server.defineTransaction("TCNV", "TSTPGMA");
  ScriptedTerminal a(server, "TA01");
  ScriptedTerminal b(server, "TB01");
  // Both conversations stand at TURN 001 after this loop. TB01 reaching TURN 002 below shows that
  // its COMMAREA outlived the disconnect of TA01.
  for (ScriptedTerminal* t : {&a, &b}) {
    t->clear();
    t->type("TCNV");
    t->press(cics::aid::kEnter);
  }
  server.disconnect("TA01");
  b.press(cics::aid::kEnter);
  EXPECT_EQ(b.line(0).substr(0, 8), "TURN 002");

  ScriptedTerminal again(server, "TA01");
  again.press(cics::aid::kEnter);  // the old conversation is gone: nothing typed, no task
  EXPECT_TRUE(again.writes().empty());
}

// Two terminals whose tasks must overlap: the first waits until the second has run.
struct Rendezvous {
  std::mutex mutex;
  std::condition_variable cv;
  bool secondRan = false;
};
// Programs are plain functions without captures, so they reach the test's object through this
// pointer. It points to a local of the test and must stay set until the tasks have ended.
Rendezvous* rendezvous = nullptr;

void waitsForTheOther(cics::Api& cics) {
  std::unique_lock lock(rendezvous->mutex);
  // wait_for gives up the mutex while it sleeps, which lets the other task set the flag. The limit
  // turns a dispatcher that runs one task at a time into the text ALONE instead of a test that
  // hangs.
  const bool met = rendezvous->cv.wait_for(lock, std::chrono::seconds(10), [] { return rendezvous->secondRan; });
  lock.unlock();
  showText(cics, met ? "MET" : "ALONE");
}
void letsTheOtherGo(cics::Api& cics) {
  {
    std::lock_guard lock(rendezvous->mutex);
    // Set under the mutex before the notify, so either order of the tasks works: if this one runs
    // first, the waiter finds the flag true and does not sleep.
    rendezvous->secondRan = true;
  }
  rendezvous->cv.notify_all();
  showText(cics, "GO");
}

void showsGo(cics::Api& cics) { showText(cics, "GO"); }

TEST(Dispatch, TasksOfDifferentTerminalsRunAtOnce) {
  Rendezvous r;
  rendezvous = &r;
  TestServer ts;
  Server& server = ts.server();
  server.defineProgram("WAITER", &waitsForTheOther);
  server.defineProgram("GOER", &letsTheOtherGo);
  server.defineTransaction("WAIT", "WAITER");
  server.defineTransaction("GO", "GOER");
  ScriptedTerminal a(server, "TA01");
  ScriptedTerminal b(server, "TB01");
  a.clear();
  b.clear();
  a.type("WAIT");
  b.type("GO");
  // Straight to the server: press() would wait for the first task to end.
  server.attention(a.id(), {cics::aid::kEnter, 4, {{0, "WAIT"}}});
  // The same input as typing GO at the top left and pressing ENTER: the cursor stands at 2, after
  // two characters, and the text was typed at position 0.
  server.attention(b.id(), {cics::aid::kEnter, 2, {{0, "GO"}}});
  server.waitUntilIdle();
  EXPECT_EQ(trimRight(a.line(0)), "MET");
  EXPECT_EQ(trimRight(b.line(0)), "GO");
  // Cleared only after waitUntilIdle, when no task can still follow the pointer to r.
  rendezvous = nullptr;
}

// Reads the Linux status file word by word until the key "Threads:" and returns the number after
// it, or 0 when the file or the key is not there.
long threadsOfThisProcess() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key)
    if (key == "Threads:" && status >> value) return value;
  return 0;
}

// Tasks that all wait until every one of them has started: each needs a worker.
struct Barrier {
  std::mutex mutex;
  std::condition_variable cv;
  int arrived = 0;
};
Barrier* barrier = nullptr;
constexpr int kTasksAtOnce = 8;

void waitsForAll(cics::Api& cics) {
  std::unique_lock lock(barrier->mutex);
  ++barrier->arrived;
  // Every arrival wakes the waiters, which check the count again. The eighth makes the predicate
  // true for all of them and does not sleep itself; with fewer than eight tasks running at once,
  // those waiting time out and show ALONE.
  barrier->cv.notify_all();
  const bool all = barrier->cv.wait_for(lock, std::chrono::seconds(10), [] { return barrier->arrived >= kTasksAtOnce; });
  lock.unlock();
  showText(cics, all ? "ALL" : "ALONE");
}

// Two workers keep the processors busy; tasks that wait for each other get more, which
// retire once idle.
TEST(Dispatch, WaitingTasksGetWorkersThatRetireWhenIdle) {
  TestServer ts;  // for its work directory
  ServerOptions options;
  options.workDirectory = ts.workDirectory();
  // Two is fewer than the eight tasks that wait for each other, so the test passes only if the
  // server adds workers beyond this number. The short idle timeout below lets them retire within
  // the test.
  options.busyWorkers = 2;
  options.idleWorkerTimeout = std::chrono::milliseconds(20);
  Server server(options);
  // Taken after both servers exist, so whatever threads ts has by now belong to the baseline and
  // only growth from here on counts.
  const long before = threadsOfThisProcess();  // no worker yet
  Barrier b;
  barrier = &b;
  server.defineProgram("ALLWAIT", &waitsForAll);
  server.defineTransaction("ALLW", "ALLWAIT");
  std::vector<std::unique_ptr<ScriptedTerminal>> terminals;
  for (int n = 0; n < kTasksAtOnce; ++n)
    terminals.push_back(std::make_unique<ScriptedTerminal>(server, "TW0" + std::to_string(n)));
  // Sent without waiting in between: a press() per terminal would wait for a task that cannot
  // finish before the others have started.
  for (auto& t : terminals) server.attention(t->id(), {cics::aid::kEnter, 4, {{0, "ALLW"}}});
  server.waitUntilIdle();
  barrier = nullptr;
  for (auto& t : terminals) EXPECT_EQ(trimRight(t->line(0)), "ALL");

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Workers retire on their own timers, so this polls until the count is down and gives up after
  // ten seconds, leaving the verdict to the check that follows.
  while (threadsOfThisProcess() > before + Server::kKeptWorkers && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_LE(threadsOfThisProcess(), before + Server::kKeptWorkers);
  // The workers kept, and new ones, still serve.
  terminals.front()->clear();
  terminals.front()->type("ALLW");
  Barrier again;
  // Counts the barrier as already full, so the single task run here brings it to 9, finds 9 >= 8
  // and goes on without waiting for company.
  again.arrived = kTasksAtOnce;
  barrier = &again;
  terminals.front()->press(cics::aid::kEnter);
  barrier = nullptr;
  EXPECT_EQ(trimRight(terminals.front()->line(0)), "ALL");
}

// A key pressed just before the terminal goes: its work is dropped while it waits for a
// worker, and the worker that comes for it must find nothing to do, not crash.
TEST(Dispatch, AttentionDroppedByADisconnectBeforeItRuns) {
  TestServer ts;
  Server& server = ts.server();
  server.defineProgram("GOER", &showsGo);
  server.defineTransaction("GO", "GOER");
  auto device = std::make_shared<NullDevice>();
  // The disconnect races with the worker and may come before, during or after the task. Many
  // rounds give the different orders a chance to occur, and the same terminal name is asked for
  // each time.
  for (int i = 0; i < 200; ++i) {
    const std::string id = server.connectTerminal("TQ01", device);
    server.attention(id, {cics::aid::kEnter, 2, {{0, "GO"}}});
    server.disconnect(id);
  }
  server.waitUntilIdle();
  // After all the dropped work the same name must still connect and run a task to its end.
  ScriptedTerminal t(server, "TQ01");
  t.clear();
  t.type("GO");
  t.press(cics::aid::kEnter);
  EXPECT_EQ(trimRight(t.line(0)), "GO");
}

// A key handed on still encoded is decoded by the worker that runs its task, and its
// fields name the transaction as a decoded key's do.
std::atomic<std::thread::id> decodedOn;
bms::Inbound typedGo(std::string_view record) {
  decodedOn = std::this_thread::get_id();
  return {cics::aid::kEnter, 2, {{0, std::string(record)}}};
}

TEST(Dispatch, AnEncodedKeyIsDecodedByTheWorkerThatRunsItsTask) {
  TestServer ts;
  Server& server = ts.server();
  server.defineProgram("GOER", &showsGo);
  server.defineTransaction("GO", "GOER");
  ScriptedTerminal t(server, "TE01");
  decodedOn = std::thread::id{};
  server.attention("TE01", bms::EncodedInbound{"GO", &typedGo});
  server.waitUntilIdle();
  EXPECT_EQ(trimRight(t.line(0)), "GO");
  EXPECT_NE(decodedOn.load(), std::thread::id{});
  EXPECT_NE(decodedOn.load(), std::this_thread::get_id());
  // Dropped by a disconnect as a decoded key is, before or after a worker took it.
  auto device = std::make_shared<NullDevice>();
  for (int i = 0; i < 200; ++i) {
    const std::string id = server.connectTerminal("TQ02", device);
    server.attention(id, bms::EncodedInbound{"GO", &typedGo});
    server.disconnect(id);
  }
  server.waitUntilIdle();
}

// ---- what a terminal leaves behind ----

// Writes the terminal's own queue (a prefix and the terminal id, as the programs name
// them); with a latch set, only once the test lets it go.
struct Latch {
  std::mutex mutex;
  std::condition_variable cv;
  bool waiting = false;
  bool open = false;
};
Latch* latch = nullptr;

void writesItsOwnQueue(cics::Api& cics) {
  if (latch) {
    std::unique_lock lock(latch->mutex);
    // Tells the test that the task is really running, so that the disconnect it makes next falls
    // in the middle of the task and not before it.
    latch->waiting = true;
    latch->cv.notify_all();
    latch->cv.wait_for(lock, std::chrono::seconds(10), [] { return latch->open; });
  }
  const std::string queue = "QOWN" + std::string(cics.eib().terminalId());
  int item = 0;
  // Each run adds one item to the terminal's own queue and one to SHARED. After the runs on T1,
  // XT1 and T2, each own queue therefore holds 1 item and SHARED holds 3.
  cics::raise(cics.writeq({.queue = queue, .from = {"ITEM", 4}, .item = &item}));
  cics::raise(cics.writeq({.queue = "SHARED", .from = {"ITEM", 4}, .item = &item}));
  showText(cics, "WRITTEN");
}

TEST(Terminals, ADisconnectDeletesTheTerminalsOwnQueues) {
  TestServer ts;
  Server& server = ts.server();
  server.defineProgram("QOWNER", &writesItsOwnQueue);
  server.defineTransaction("QOWN", "QOWNER");
  auto run = [&](const std::string& id) {
    server.attention(id, {cics::aid::kEnter, 4, {{0, "QOWN"}}});
    server.waitUntilIdle();
  };
  auto device = std::make_shared<NullDevice>();
  // "XT1" ends in "T1": its queue is its own, not T1's.
  for (const char* id : {"T1", "XT1", "T2"}) {
    ASSERT_EQ(server.connectTerminal(id, device), id);
    run(id);
  }
  cics::TempStorage& queues = server.tempStorage();
  server.disconnect("T1");
  EXPECT_EQ(queues.itemCount("QOWNT1"), 0);
  EXPECT_EQ(queues.itemCount("QOWNXT1"), 1);
  EXPECT_EQ(queues.itemCount("QOWNT2"), 1);
  // SHARED does not end in the terminal's id, so the items written from T1 stay after T1 has gone.
  EXPECT_EQ(queues.itemCount("SHARED"), 3);

  // A task still running when its terminal goes: what it writes goes when it ends.
  Latch l;
  latch = &l;
  // QOWNT2 already holds an item from the first run and this task adds another once released. The
  // final count of 0 covers both.
  server.attention("T2", {cics::aid::kEnter, 4, {{0, "QOWN"}}});
  {
    std::unique_lock lock(l.mutex);
    ASSERT_TRUE(l.cv.wait_for(lock, std::chrono::seconds(10), [&] { return l.waiting; }));
  }
  // Has to return while the task is still held, because the latch is opened only after it.
  server.disconnect("T2");
  {
    std::lock_guard lock(l.mutex);
    l.open = true;
  }
  l.cv.notify_all();
  server.waitUntilIdle();
  latch = nullptr;
  EXPECT_EQ(queues.itemCount("QOWNT2"), 0);
  EXPECT_EQ(queues.itemCount("QOWNXT1"), 1);
}

// ---- the ways a task abends ----

void abendsWithOwnCode(cics::Api& cics) { cics.abend("MINE"); }
void abendsWithoutCode(cics::Api& cics) { cics.abend("    "); }
void throwsAnError(cics::Api&) { throw std::runtime_error("BROKEN"); }
// returnTo() leaves the program by throwing, which the catch-all here stops. The program then runs
// on, and the test checks that its next command sends nothing to the terminal.
void swallowsItsReturn(cics::Api& cics) {
  try {
    cics.returnTo({.transid = "SWAL", .commarea = {"X", 1}});
  } catch (...) {
  }
  showText(cics, "AFTER RETURN");
}
void returnsFromLink(cics::Api& cics) { cics.returnTo({.transid = "RTLK"}); }
// The condition arises inside LINKED, when it returns with a TRANSID from one level down. The
// abend therefore names LINKED, although the transaction's own program is LINKER.
void linksToReturnTransid(cics::Api& cics) {
  char area[1] = {'A'};
  cics::raise(cics.link({.program = "LINKED", .commarea = area}));
}

TEST(Dispatch, AbendsShowTheTransactionAndTheCode) {
  auto counts = std::make_shared<UnitOfWorkCounts>();
  TestServer ts(countingFiles(counts));
  Server& server = ts.server();
  server.defineProgram("OWNCODE", &abendsWithOwnCode);
  server.defineProgram("NOCODE", &abendsWithoutCode);
  server.defineProgram("THROWS", &throwsAnError);
  server.defineProgram("SWALLOW", &swallowsItsReturn);
  server.defineProgram("LINKER", &linksToReturnTransid);
  server.defineProgram("LINKED", &returnsFromLink);
  const struct {
    const char* transid;
    const char* program;
    const char* message;
  } cases[] = {
      {"OWNC", "OWNCODE", "TRANSACTION OWNC ABENDED WITH CODE MINE: IN OWNCODE"},
      {"NOCD", "NOCODE", "TRANSACTION NOCD ABENDED WITH CODE RABN: ABEND WITHOUT CODE"},
      {"THRW", "THROWS", "TRANSACTION THRW ABENDED WITH CODE RXCP: PROGRAM FAILED THROWS: BROKEN"},
      {"NOPG", "NOTTHERE", "TRANSACTION NOPG ABENDED WITH CODE RPGM: PROGRAM NOT INSTALLED NOTTHERE"},
      // RETURN TRANSID is for the program at the top of the task, not a LINKed one.
      {"RTLK", "LINKER", "TRANSACTION RTLK ABENDED WITH CODE RCND: INVREQ NOT HANDLED IN LINKED"},
  };
  ScriptedTerminal t(server, "T001");
  for (const auto& c : cases) {
    // Defining a transaction does not require its program to be there: NOTTHERE is accepted here
    // and fails only when the task is run.
    server.defineTransaction(c.transid, c.program);
    t.clear();
    t.type(c.transid);
    t.press(cics::aid::kEnter);
    EXPECT_EQ(trimRight(t.line(0)), c.message);
  }
  // One backout for each of the five cases, the program that could not be found included. No case
  // may commit.
  EXPECT_EQ(counts->backouts, static_cast<int>(std::size(cases)));
  EXPECT_EQ(counts->commits, 0);

  // A program that swallows its own RETURN still ends there, as if it had not.
  server.defineTransaction("SWAL", "SWALLOW");
  const std::size_t writesBefore = t.writes().size();
  t.clear();
  t.type("SWAL");
  t.press(cics::aid::kEnter);
  EXPECT_EQ(t.writes().size(), writesBefore) << "code after RETURN ran";
  t.press(cics::aid::kClear);  // the conversation it set up takes even CLEAR
  // One commit for the run that was typed and one for the run that CLEAR started, so both ended
  // normally despite the swallowed RETURN.
  EXPECT_EQ(counts->commits, 2);
}

// A RETURN as the program's last step comes back, and the program returns from its entry;
// the conversation goes on all the same, and a command after it does not run.
void returnsAtEnd(cics::Api& cics) {
  if (cics.eib().eibcalen == 1) {  // the conversation's next key
    showText(cics, std::string("COMMAREA ") + cics.commarea()[0]);
    return cics.returnAtEnd({});
  }
  cics.returnAtEnd({.transid = "RAEN", .commarea = {"Y", 1}});
  showText(cics, "AFTER RETURN");
}

TEST(Dispatch, AReturnAtTheEndGoesOnWithoutUnwindingAndEndsTheProgram) {
  auto counts = std::make_shared<UnitOfWorkCounts>();
  TestServer ts(countingFiles(counts));
  Server& server = ts.server();
  server.defineProgram("ATEND", &returnsAtEnd);
  server.defineTransaction("RAEN", "ATEND");
  ScriptedTerminal t(server, "T001");
  t.clear();
  t.type("RAEN");
  t.press(cics::aid::kEnter);
  EXPECT_TRUE(t.writes().empty()) << "a command after the RETURN ran";
  t.press(cics::aid::kPf3);  // the conversation it set up takes the next key
  EXPECT_EQ(trimRight(t.line(0)), "COMMAREA Y");
  EXPECT_EQ(counts->commits, 2);
  EXPECT_EQ(counts->backouts, 0);
}

// ---- output held until the unit of work commits ----

// Whether any write the terminal received holds `text`.
bool received(const ScriptedTerminal& t, std::string_view text) {
  const std::vector<bms::Outbound> writes = t.writes();
  return std::any_of(writes.begin(), writes.end(),
                     [&](const bms::Outbound& w) { return w.text && w.text->find(text) != std::string::npos; });
}

void showsDone(cics::Api& cics) { showText(cics, "DONE"); }

TEST(HeldOutput, AScreenReachesTheTerminalOnlyOnceItsUnitOfWorkHasCommitted) {
  const struct {
    bool commitHolds;
    const char* shown;
  } cases[] = {
      {true, "DONE"},
      {false, "TRANSACTION HOLD ABENDED WITH CODE TCMT: COMMIT FAILED"},
  };
  for (const auto& c : cases) {
    auto counts = std::make_shared<UnitOfWorkCounts>();
    counts->commitsFail = !c.commitHolds;
    TestServer ts(countingFiles(counts));
    Server& server = ts.server();
    server.defineProgram("HOLDER", &showsDone);
    server.defineTransaction("HOLD", "HOLDER");
    ScriptedTerminal t(server, "T001");
    bool shownBeforeCommit = true;
    counts->atCommit = [&] { shownBeforeCommit = received(t, "DONE"); };
    t.clear();
    t.type("HOLD");
    t.press(cics::aid::kEnter);
    EXPECT_FALSE(shownBeforeCommit) << c.shown;
    EXPECT_EQ(trimRight(t.line(0)), c.shown);
    EXPECT_EQ(received(t, "DONE"), c.commitHolds) << "a screen the commit did not hold was shown";
  }
}

// Notes the data it was started with in queue NOTES.
void notesItsData(cics::Api& cics) {
  char data[16];
  int length = sizeof data;
  cics::raise(cics.retrieve({.into = data, .length = &length}));
  int item = 0;
  cics::raise(cics.writeq({.queue = "NOTES", .from = {data, static_cast<std::size_t>(length)}, .item = &item}));
}
// Shows a screen and starts a task, takes a syncpoint, does both again, then abends.
void abendsAfterASyncpoint(cics::Api& cics) {
  showText(cics, "FIRST");
  cics::raise(cics.start({.transid = "NOTE", .from = {"BEFORE", 6}}));
  cics::raise(cics.syncpoint());
  showText(cics, "SECOND");
  cics::raise(cics.start({.transid = "NOTE", .from = {"AFTER", 5}}));
  cics.abend("LATE");
}

TEST(HeldOutput, WhatATaskDidBeforeASyncpointHoldsWhenItAbendsLater) {
  auto counts = std::make_shared<UnitOfWorkCounts>();
  TestServer ts(countingFiles(counts));
  Server& server = ts.server();
  server.defineProgram("SYNCER", &abendsAfterASyncpoint);
  server.defineProgram("NOTER", &notesItsData);
  server.defineTransaction("SYNC", "SYNCER");
  server.defineTransaction("NOTE", "NOTER");
  ScriptedTerminal t(server, "T001");
  bool shownBeforeSyncpoint = true;
  counts->atCommit = [&] {
    if (counts->commits == 1) shownBeforeSyncpoint = received(t, "FIRST");
  };
  t.clear();
  t.type("SYNC");
  t.press(cics::aid::kEnter);
  EXPECT_FALSE(shownBeforeSyncpoint);
  EXPECT_TRUE(received(t, "FIRST")) << "released by the syncpoint";
  EXPECT_FALSE(received(t, "SECOND")) << "backed out with the rest of the task";
  EXPECT_EQ(trimRight(t.line(0)), "TRANSACTION SYNC ABENDED WITH CODE LATE: IN SYNCER");
  EXPECT_EQ(counts->commits, 2);  // the syncpoint, and the started task's
  char note[16];
  int length = sizeof note;
  ASSERT_EQ(server.tempStorage().readq({.queue = "NOTES", .into = note, .length = &length, .item = 1}),
            cics::Resp::Normal);
  EXPECT_EQ(std::string_view(note, static_cast<std::size_t>(length)), "BEFORE");
  EXPECT_EQ(server.tempStorage().itemCount("NOTES"), 1) << "a START backed out ran";
}

// ---- printer sessions ----

struct PrinterDevice final : TerminalDevice {
  void send(const bms::Outbound&) override { ++writes; }
  bool isPrinter() const override { return true; }
  int writes = 0;
};

void startsAPrint(cics::Api& cics) {
  cics::raise(cics.start({.transid = "PRTX", .termid = "PRT1", .from = {"P", 1}}));
}
void printsAPage(cics::Api& cics) {
  cics::raise(cics.sendText({.from = {"PAGE", 4}, .erase = true, .print = true}));
}

// A server with the print programs and a printer session connected as PRT1.
struct PrintingServer {
  explicit PrintingServer(FileCommandsFactory files = {}) : ts(std::move(files)) {
    Server& server = ts.server();
    server.defineProgram("STARTER", &startsAPrint);
    server.defineProgram("PRINTER", &printsAPage);
    server.defineTransaction("STRT", "STARTER");
    server.defineTransaction("PRTX", "PRINTER");
    EXPECT_EQ(server.connectTerminal("PRT1", printer), "PRT1");
  }
  // A print started at a terminal; returns once it has ended.
  void print() {
    ScriptedTerminal t(ts.server(), "T001");
    t.clear();
    t.type("STRT");
    t.press(cics::aid::kEnter);
  }
  std::vector<std::filesystem::path> spoolFiles() const {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(ts.workDirectory() / "spool", ec))
      found.push_back(file.path());
    return found;
  }

  TestServer ts;
  std::shared_ptr<PrinterDevice> printer = std::make_shared<PrinterDevice>();
};

TEST(Dispatch, APrinterSessionSpoolsUnderTheIdItGot) {
  PrintingServer ps;
  ps.print();
  EXPECT_EQ(ps.printer->writes, 1);
  EXPECT_EQ(ps.spoolFiles().size(), 1u);
}

TEST(HeldOutput, APrintIsPrintedAndSpooledOnlyWhenItsTaskCommits) {
  for (const bool commitHolds : {true, false}) {
    auto counts = std::make_shared<UnitOfWorkCounts>();
    PrintingServer ps(countingFiles(counts));
    int printedBeforeCommit = -1;
    counts->atCommit = [&] {
      if (counts->commits == 2) {  // the print task's
        printedBeforeCommit = ps.printer->writes;
        counts->commitsFail = !commitHolds;
      }
    };
    ps.print();
    EXPECT_EQ(printedBeforeCommit, 0);
    EXPECT_EQ(ps.printer->writes, 1) << "the page, or the abend message in its place";
    std::string spooled;
    for (const std::filesystem::path& file : ps.spoolFiles()) {
      std::ifstream in(file);
      spooled.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(spooled.find("PAGE") != std::string::npos, commitHolds) << spooled;
  }
}

TEST(Dispatch, APrintThatCannotBeSpooledIsLogged) {
  TestServer ts;  // for its work directory
  // A plain file holds the name that the spool directory needs, so the directory cannot be made
  // and the print has nowhere to go.
  std::ofstream(ts.workDirectory() / "spool") << "a file where the spool folder goes";
  std::mutex mutex;
  std::vector<std::string> log;
  ServerOptions options;
  options.workDirectory = ts.workDirectory();
  // Tasks run on the server's threads, so lines are added under a lock. The mutex and the vector
  // are declared before the server and so outlive it.
  options.log = [&](std::string_view line) {
    std::lock_guard lock(mutex);
    log.emplace_back(line);
  };
  Server server(options);
  server.defineProgram("STARTER", &startsAPrint);
  server.defineProgram("PRINTER", &printsAPage);
  server.defineTransaction("STRT", "STARTER");
  server.defineTransaction("PRTX", "PRINTER");
  // START needs a terminal that the server knows, and no device connects as PRT1 in this test.
  server.defineTerminal("PRT1", true);
  ScriptedTerminal t(server, "T001");
  t.clear();
  t.type("STRT");
  t.press(cics::aid::kEnter);
  server.waitUntilIdle();
  std::lock_guard lock(mutex);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.starts_with("terminal PRT1: print not spooled"); }),
            1);
}

// ---- external calls ----

void upperCasesItsCommarea(cics::Api& cics) {
  // Works in place on the caller's bytes, which is how "hello" comes back as "HELLO" without a
  // reply of its own.
  for (char& c : cics.commarea())
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (cics.assignStartcode() != "D") cics.abend("CODE");
  char record[4];
  int length = 4;
  // The CountingFiles passed by the test answers Normal without filling record; any other response
  // would be raised and spoil the Normal status the test expects.
  cics::raise(cics.read({.file = "ANY", .into = record, .length = &length, .ridfld = record}));
}
void abendsOnBang(cics::Api& cics) {
  if (cics.commarea()[0] == '!') cics.abend("BANG");
  int item = 0;
  // The unit of work belongs to the caller, so a program called from outside must get INVREQ for a
  // syncpoint. Any other answer ends in the abend SYNC.
  if (cics.syncpoint() != cics::Resp::InvReq) cics.abend("SYNC");
  cics::raise(cics.writeq({.queue = "ECIQ", .from = cics.commarea(), .item = &item}));
}

TEST(ExternalCall, RunsOnTheCallersCommareaAndUnitOfWork) {
  TestServer ts;
  Server& server = ts.server();
  server.defineProgram("UPPER", &upperCasesItsCommarea);
  server.defineProgram("BANG", &abendsOnBang);
  auto counts = std::make_shared<UnitOfWorkCounts>();
  CountingFiles unitOfWork(counts);

  std::string area = "hello";
  // The name comes padded with blanks to eight characters, as a fixed-length field holds it, and
  // must still find UPPER.
  ExternalCallResult r = server.runExternalCall("UPPER   ", area, unitOfWork);
  EXPECT_EQ(r.status, ExternalCallResult::Status::Normal);
  EXPECT_EQ(area, "HELLO");

  std::string bang = "!";
  r = server.runExternalCall("BANG", bang, unitOfWork);
  EXPECT_EQ(r.status, ExternalCallResult::Status::Abended);
  EXPECT_EQ(r.abendCode, "BANG");

  std::string fine = "ok";
  EXPECT_EQ(server.runExternalCall("BANG", fine, unitOfWork).status, ExternalCallResult::Status::Normal);
  // Only the call with "ok" got as far as the queue; the one with "!" abended before writing.
  EXPECT_EQ(server.tempStorage().itemCount("ECIQ"), 1);

  // An unknown program is a status of its own, not an abend, and a name that cannot be a program
  // name gets the same answer.
  EXPECT_EQ(server.runExternalCall("NOSUCH", area, unitOfWork).status, ExternalCallResult::Status::PgmIdErr);
  EXPECT_EQ(server.runExternalCall("../X", area, unitOfWork).status, ExternalCallResult::Status::PgmIdErr);
  // The caller ends its unit of work, never the server.
  EXPECT_EQ(counts->commits + counts->backouts, 0);
}

}  // namespace
}  // namespace server::testing
