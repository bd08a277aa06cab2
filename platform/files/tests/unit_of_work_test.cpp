// Units of work: backout, commit, record locks between tasks, deadlock, and recovery of
// work in flight when the server was killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "files_fixture.h"

namespace files {
namespace {

using cics::Resp;
using namespace std::chrono_literals;

// Fills two data sets before a manager exists: CUSTK, keyed by its first four bytes, and the
// relative file RELF with records 1 and 2. Each test starts its own manager afterwards, since
// definitions are installed at the start. The helpers for single requests return the Resp instead
// of asserting, so they also work on other threads and inside a try block.
class UnitOfWorkTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    world->define({.name = "CUSTK", .keyLength = 4, .maxRecordLength = 20});
    world->add("CUSTK", {"AAAA one", "BBBB two", "CCCC three", "CCCD four", "DDDD five"});
    world->define({.name = "RELF", .type = FileType::RelativeRecord, .maxRecordLength = 20});
    world->add("RELF", {"first", "second"});
  }

  static Resp write(TaskFiles& t, std::string data, const char* file = "CUSTK") {
    std::string key = data.substr(0, 4);
    return t.write({.file = file, .from = bytesOf(data), .length = static_cast<int>(data.size()),
                    .ridfld = bytesOf(key)});
  }
  // The length goes in as the size of the area, 20, and comes back as that of the record, so "AAAA
  // one" is cut to 8 characters for the caller. A LockAbend passes straight through and leaves
  // data as it was.
  static Resp readUpdate(TaskFiles& t, std::string key, std::string* data = nullptr) {
    std::string into(20, ' ');
    int length = 20;
    const Resp r = t.read({.file = "CUSTK", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key),
                           .update = true});
    if (data) *data = into.substr(0, static_cast<std::size_t>(length));
    return r;
  }
  // Names no key: the record rewritten is the one this unit of work last read for update, so
  // readUpdate() must come first.
  static Resp rewrite(TaskFiles& t, std::string data) {
    return t.rewrite({.file = "CUSTK", .from = bytesOf(data), .length = static_cast<int>(data.size())});
  }
  // A keyLength above zero makes the delete generic: erase(t, "CCzz", 2) compares CC alone and
  // removes both CCCC and CCCD. Zero deletes the one record with the full key.
  static Resp erase(TaskFiles& t, std::string key, int keyLength = 0) {
    return t.erase({.file = "CUSTK", .ridfld = bytesOf(key), .keyLength = keyLength, .generic = keyLength > 0});
  }
  // All the kinds of change one unit of work can make.
  void changeEverything(TaskFiles& t) {
    // From the records of SetUp this leaves "AAAA changed twice", "BBBB back" and "EEEE new", plus
    // record 3 in RELF. A failed ASSERT returns from this helper alone, and its caller runs on.
    ASSERT_EQ(write(t, "EEEE new"), Resp::Normal);
    ASSERT_EQ(readUpdate(t, "AAAA"), Resp::Normal);
    ASSERT_EQ(rewrite(t, "AAAA changed"), Resp::Normal);
    ASSERT_EQ(readUpdate(t, "AAAA"), Resp::Normal);
    ASSERT_EQ(rewrite(t, "AAAA changed twice"), Resp::Normal);
    ASSERT_EQ(erase(t, "BBBB"), Resp::Normal);
    ASSERT_EQ(erase(t, "CCzz", 2), Resp::Normal);
    ASSERT_EQ(readUpdate(t, "DDDD"), Resp::Normal);
    ASSERT_EQ(t.erase({.file = "CUSTK"}), Resp::Normal);
    // Reuses a key deleted earlier in the same unit. Undone newest first, this record is removed
    // and then "BBBB two" is put back; in the opposite order the removal would come last and the
    // key would be lost.
    ASSERT_EQ(write(t, "BBBB back"), Resp::Normal);
    std::string rec = "third", rrn = rrnKey(3);
    ASSERT_EQ(t.write({.file = "RELF", .from = bytesOf(rec), .length = 5, .ridfld = bytesOf(rrn), .rrn = true}),
              Resp::Normal);
  }
};

TEST_F(UnitOfWorkTest, BackoutUndoesWritesRewritesAndDeletes) {
  const auto customers = contents(*world, "CUSTK");
  const auto relative = contents(*world, "RELF");
  start();
  auto task = manager->beginUnitOfWork();
  changeEverything(*task);
  EXPECT_NE(contents(*world, "CUSTK"), customers);  // applied at once
  task->backout();
  EXPECT_EQ(contents(*world, "CUSTK"), customers);
  EXPECT_EQ(contents(*world, "RELF"), relative);

  // A unit of work dropped without an end is backed out as well.
  changeEverything(*task);
  task.reset();
  EXPECT_EQ(contents(*world, "CUSTK"), customers);
  EXPECT_EQ(contents(*world, "RELF"), relative);
}

TEST_F(UnitOfWorkTest, CommitKeepsTheWorkAndBackoutGoesBackOnlyToIt) {
  start();
  auto task = manager->beginUnitOfWork();
  ASSERT_EQ(write(*task, "EEEE kept"), Resp::Normal);
  task->commit();  // SYNCPOINT
  // The new baseline holds "EEEE kept". The backout below must bring that text back and drop FFFF,
  // but not remove EEEE, though the same task wrote it.
  const auto committed = contents(*world, "CUSTK");
  ASSERT_EQ(readUpdate(*task, "EEEE"), Resp::Normal);
  ASSERT_EQ(rewrite(*task, "EEEE lost"), Resp::Normal);
  ASSERT_EQ(write(*task, "FFFF lost"), Resp::Normal);
  task->backout();
  EXPECT_EQ(contents(*world, "CUSTK"), committed);
}

TEST_F(UnitOfWorkTest, TasksUpdatingOneRecordSerialise) {
  start();
  auto first = manager->beginUnitOfWork(), second = manager->beginUnitOfWork();
  ASSERT_EQ(readUpdate(*first, "AAAA"), Resp::Normal);
  ASSERT_EQ(rewrite(*first, "AAAA by first"), Resp::Normal);

  std::atomic<bool> secondRead{false};
  auto waiting = std::async(std::launch::async, [&] {
    std::string seen;
    const Resp r = readUpdate(*second, "AAAA", &seen);
    secondRead = true;
    return std::pair{r, seen};
  });
  // Gives the other thread time to reach the lock, yet stays well inside the default lock timeout
  // of 2000 ms, so the wait should still be on when the flag is read.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(secondRead) << "the second task did not wait for the lock";

  // A plain read does not wait: it sees the change already made.
  auto reader = manager->beginUnitOfWork();
  std::string into(20, ' '), key = "AAAA";
  int length = 20;
  EXPECT_EQ(reader->read({.file = "CUSTK", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key)}),
            Resp::Normal);
  EXPECT_EQ(into.substr(0, 13), "AAAA by first");

  first->commit();
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  const auto [r, seen] = waiting.get();
  EXPECT_EQ(r, Resp::Normal);
  EXPECT_EQ(seen, "AAAA by first");
}

TEST_F(UnitOfWorkTest, AWaitingGteqUpdateFindsTheNextRecordWhenTheHolderDeletedItsRecord) {
  start();
  auto first = manager->beginUnitOfWork(), second = manager->beginUnitOfWork();
  // With BBBB deleted and BBBA added, the search for BBBA or greater stops at a new, locked
  // record. The backout takes BBBA away and restores BBBB, so the woken read must search again:
  // the record found before the wait no longer exists.
  ASSERT_EQ(erase(*first, "BBBB"), Resp::Normal);
  ASSERT_EQ(write(*first, "BBBA new"), Resp::Normal);
  auto waiting = std::async(std::launch::async, [&] {
    std::string into(20, ' '), key = "BBBA";
    int length = 20;
    const Resp r = second->read({.file = "CUSTK", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key),
                                 .match = cics::KeyMatch::Gteq, .update = true});
    return std::string(cics::conditionName(r)) + " " + into.substr(0, static_cast<std::size_t>(length));
  });
  std::this_thread::sleep_for(100ms);
  first->backout();  // the record it waited for goes away again
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(waiting.get(), "NORMAL BBBB two");
}

TEST_F(UnitOfWorkTest, UnlockLetsGoOfARecordOnlyReadForUpdate) {
  // Short, because the last read below has to run into this timeout: the first task does not end
  // its unit while the second waits.
  start(300ms);
  auto first = manager->beginUnitOfWork(), second = manager->beginUnitOfWork();
  ASSERT_EQ(readUpdate(*first, "AAAA"), Resp::Normal);
  ASSERT_EQ(first->unlock("CUSTK"), Resp::Normal);
  EXPECT_EQ(readUpdate(*second, "AAAA"), Resp::Normal);  // at once
  second->commit();

  // A changed record stays locked to the end of the unit of work, UNLOCK or not.
  ASSERT_EQ(write(*first, "EEEE new"), Resp::Normal);
  ASSERT_EQ(first->unlock("CUSTK"), Resp::Normal);
  EXPECT_THROW(readUpdate(*second, "EEEE"), LockAbend);
}

TEST_F(UnitOfWorkTest, ADeadlockAbendsOneTaskAndTheOtherGoesOn) {
  start(10s);  // far beyond the test: only the deadlock can end the wait
  auto first = manager->beginUnitOfWork(), second = manager->beginUnitOfWork();
  // Each task comes to hold a changed record that the other asks for next: first has AAAA and
  // wants BBBB, second has BBBB and wants AAAA.
  ASSERT_EQ(readUpdate(*first, "AAAA"), Resp::Normal);
  ASSERT_EQ(rewrite(*first, "AAAA first"), Resp::Normal);
  ASSERT_EQ(readUpdate(*second, "BBBB"), Resp::Normal);
  ASSERT_EQ(rewrite(*second, "BBBB second"), Resp::Normal);

  // Each task runs as the task runtime would: a LockAbend ends it with a backout.
  auto run = [](TaskFiles& t, const char* key, const char* data) -> std::string {
    try {
      if (readUpdate(t, key) != Resp::Normal || rewrite(t, data) != Resp::Normal) return "failed";
      t.commit();
      return "committed";
    } catch (const LockAbend& abend) {
      t.backout();
      return std::string(abend.code);
    }
  };
  auto firstTask = std::async(std::launch::async, run, std::ref(*first), "BBBB", "BBBB first");
  // Lets the first task be waiting on BBBB before the second asks for AAAA. The second request
  // then closes the circle, which is why the second task is expected to be the one abended.
  std::this_thread::sleep_for(100ms);
  auto secondTask = std::async(std::launch::async, run, std::ref(*second), "AAAA", "AAAA second");
  // Five seconds is half the lock timeout, so a wait that ended only by timing out would fail
  // here.
  ASSERT_EQ(secondTask.wait_for(5s), std::future_status::ready) << "hung in a deadlock";
  ASSERT_EQ(firstTask.wait_for(5s), std::future_status::ready) << "hung in a deadlock";
  EXPECT_EQ(secondTask.get(), std::string(kDeadlockAbendCode));
  EXPECT_EQ(firstTask.get(), "committed");
  const auto records = contents(*world, "CUSTK");
  EXPECT_EQ(records[0], "AAAA=AAAA first");
  EXPECT_EQ(records[1], "BBBB=BBBB first");  // the abended task's own rewrite was backed out
}

TEST_F(UnitOfWorkTest, AWaitPastTheTimeoutOrTheCallersLimitAbends) {
  {
    // The inner block ends both units of work before the manager that began them is reset.
    start(300ms);
    auto first = manager->beginUnitOfWork(), second = manager->beginUnitOfWork();
    ASSERT_EQ(readUpdate(*first, "AAAA"), Resp::Normal);
    try {
      readUpdate(*second, "AAAA");
      ADD_FAILURE() << "no abend";
    } catch (const LockAbend& abend) {
      EXPECT_EQ(abend.code, kLockTimeoutAbendCode);
    }
  }
  // An external caller's limit ends the wait long before the lock timeout would.
  manager.reset();
  start(std::chrono::hours(1));
  auto holder = manager->beginUnitOfWork(), caller = manager->beginUnitOfWork();
  ASSERT_EQ(readUpdate(*holder, "AAAA"), Resp::Normal);
  // The limit is a point in time and not a duration, so it is set right before the read. The lock
  // timeout of an hour cannot be what ends this wait.
  caller->limitWaits(std::chrono::steady_clock::now() + 100ms);
  EXPECT_THROW(readUpdate(*caller, "AAAA"), LockAbend);
}

TEST_F(UnitOfWorkTest, AnExternalUnitOfWorkMovesBetweenThreads) {
  start();
  auto uow = manager->beginUnitOfWork();
  std::string key = "AAAA";
  // Each get() finishes one thread before the next begins, so the unit is not used by two at once.
  // The browse and the record held for update are made on the first thread and used on the second,
  // which works only if they belong to the unit of work and not to a thread.
  std::async(std::launch::async, [&] {
    ASSERT_EQ(uow->startbr({.file = "CUSTK", .ridfld = bytesOf(key)}), Resp::Normal);
    ASSERT_EQ(readUpdate(*uow, "CCCC"), Resp::Normal);
  }).get();
  std::async(std::launch::async, [&] {
    std::string into(20, ' ');
    int length = 20;
    ASSERT_EQ(uow->readnext({.file = "CUSTK", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key)}),
              Resp::Normal);
    EXPECT_EQ(key, "AAAA");
    EXPECT_EQ(rewrite(*uow, "CCCC later call"), Resp::Normal);
    uow->commit();
  }).get();
  EXPECT_EQ(contents(*world, "CUSTK")[2], "CCCC=CCCC later call");
}

// A server that runs `work` on the test's work directory and is killed (SIGKILL) once it
// has; false when it died before.
bool killedAfter(const testing::FileWorld& world, const std::function<void(FileManager&)>& work) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // Built in the child, after the fork, because an SQLite connection must not be carried across
    // one. The tests that call this start no manager of their own before it.
    FileManager server(world.options());
    work(server);
    // The parent does not see an assertion that fails in the child, so the failure becomes an exit
    // without the byte.
    if (::testing::Test::HasFailure()) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char x = 0;
  // One byte means the work was finished; 0 is end of file, from a child that died first. That end
  // of file can arrive only because the parent has closed its own writing end.
  const bool worked = ::read(ready[0], &x, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return worked && WIFSIGNALED(status);
}

TEST_F(UnitOfWorkTest, KilledServerComesBackWithWorkInFlightBackedOut) {
  const auto before = contents(*world, "CUSTK");
  const auto relativeBefore = contents(*world, "RELF");
  // One unit of work committed, then one in flight when the server dies.
  ASSERT_TRUE(killedAfter(*world, [&](FileManager& server) {
    auto committed = server.beginUnitOfWork();
    if (write(*committed, "KKKK committed") != Resp::Normal) ::_exit(1);
    committed->commit();
    auto inFlight = server.beginUnitOfWork();
    changeEverything(*inFlight);
    // Gives up ownership so that no destructor runs: destroying the object would back the work out
    // in the child and leave nothing to recover.
    inFlight.release();  // still in flight when the server dies
  })) << "the server died before its work was in flight";
  ASSERT_NE(contents(*world, "CUSTK"), before);  // the work in flight reached the data set

  std::vector<std::string> log;
  auto o = world->options();
  o.log = [&](std::string_view line) { log.emplace_back(line); };
  FileManager restarted(o);
  auto expected = before;
  expected.push_back("KKKK=KKKK committed");
  EXPECT_EQ(contents(*world, "CUSTK"), expected);
  EXPECT_EQ(contents(*world, "RELF"), relativeBefore);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("backed out unit of work"), std::string::npos);
}

// A unit of work in flight on two data sets, one of them held by another process at the
// next start: the other is backed out and served at once; the held one waits for a later
// start (or its next opening).
TEST_F(UnitOfWorkTest, AStartBacksOutWhatItCanAndTheNextStartTheRest) {
  const auto before = contents(*world, "CUSTK");
  const auto relativeBefore = contents(*world, "RELF");
  ASSERT_TRUE(killedAfter(*world, [&](FileManager& server) {
    auto inFlight = server.beginUnitOfWork();
    changeEverything(*inFlight);
    inFlight.release();
  }));
  sqlite3* holder = nullptr;
  // A second SQLite connection in this process plays the other process: BEGIN EXCLUSIVE keeps the
  // manager out of the RELF database until the ROLLBACK below.
  ASSERT_EQ(sqlite3_open(world->hostPath("RELF").c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::vector<std::string> log;
  auto o = world->options();
  o.log = [&](std::string_view line) { log.emplace_back(line); };
  {
    FileManager held(o);
    EXPECT_EQ(contents(*world, "CUSTK"), before);
    auto task = held.beginUnitOfWork();
    std::string into(20, ' '), key = "AAAA";
    int length = 20;
    EXPECT_EQ(task->read({.file = "CUSTK", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key)}),
              Resp::Normal);
    std::string rrn = rrnKey(3);
    EXPECT_EQ(task->read({.file = "RELF", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(rrn), .rrn = true}),
              Resp::NotOpen)
        << "a record still to be backed out was served";
  }
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  ASSERT_EQ(log.size(), 2u);  // at the start, and at the read that tried again
  EXPECT_NE(log[0].find("not backed out on data set " + world->hostPath("RELF").string()), std::string::npos)
      << log[0];
  EXPECT_NE(log[1].find("data set " + world->hostPath("RELF").string() + " not served"), std::string::npos) << log[1];
  EXPECT_NE(contents(*world, "RELF"), relativeBefore);

  log.clear();
  // The images for RELF outlived the previous start, so this one can put them back, and logs a
  // single line for the unit.
  FileManager restarted(o);
  EXPECT_EQ(contents(*world, "RELF"), relativeBefore);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("backed out unit of work"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace files
