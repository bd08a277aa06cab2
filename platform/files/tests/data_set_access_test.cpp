// Many readers on one data set beside its writer, a browse that walks ahead while others
// change the file, data sets the server may only read, and what the log says when a data
// set cannot be used.
#include <sqlite3.h>

#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "files/testing/read_only_file.h"
#include "files_fixture.h"

namespace files {
namespace {

using cics::Resp;
using namespace std::chrono_literals;

class DataSetAccessTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    world->define({.name = "CUSTK", .keyLength = 4, .maxRecordLength = 20});
    world->add("CUSTK", {"AAAA one", "BBBB two", "CCCC three"});
  }
  // A FileManager whose log the test reads.
  void startLogged() {
    auto o = world->options();
    o.log = [this](std::string_view line) {
      std::lock_guard lock(logMutex);
      log += std::string(line) + "\n";
    };
    manager = std::make_unique<FileManager>(std::move(o));
  }
  std::string logged() {
    std::lock_guard lock(logMutex);
    return log;
  }
  static std::string read(TaskFiles& t, std::string key, bool update = false, Resp* resp = nullptr) {
    std::string into(20, ' ');
    int length = 20;
    const Resp r = t.read({.file = "CUSTK", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key),
                           .update = update});
    if (resp) *resp = r;
    return r == Resp::Normal ? into.substr(0, static_cast<std::size_t>(length)) : std::string(cics::conditionName(r));
  }
  static Resp write(TaskFiles& t, std::string data) {
    std::string key = data.substr(0, 4);
    return t.write({.file = "CUSTK", .from = bytesOf(data), .length = static_cast<int>(data.size()),
                    .ridfld = bytesOf(key)});
  }
  static std::string next(TaskFiles& t, std::string& key) {
    std::string into(20, ' ');
    int length = 20;
    const Resp r = t.readnext({.file = "CUSTK", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key)});
    return r == Resp::Normal ? into.substr(0, static_cast<std::size_t>(length)) : std::string(cics::conditionName(r));
  }

  // Records "0000 rec" to "1999 rec", before the three of every test.
  std::vector<std::string> addNumberedRecords() {
    std::vector<std::string> records;
    for (int i = 0; i < 2000; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d rec", i);
      records.push_back(buf);
    }
    world->add("CUSTK", records);
    return records;
  }

  std::mutex logMutex;
  std::string log;
};

// Another process holds the data set's write lock: a change waits for it (and answers
// IOERR once the wait is given up, the log saying why), while reads of other tasks go on.
TEST_F(DataSetAccessTest, ReadsGoOnWhileAChangeWaitsForTheDataSet) {
  startLogged();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(world->hostPath("CUSTK").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  auto writer = manager->beginUnitOfWork();
  auto change = std::async(std::launch::async, [&] { return write(*writer, "DDDD four"); });
  std::this_thread::sleep_for(200ms);  // lets the change reach its wait; the reads below must not depend on it

  auto reader = manager->beginUnitOfWork();
  EXPECT_EQ(read(*reader, "BBBB"), "BBBB two");
  std::string key(4, '\0');
  ASSERT_EQ(reader->startbr({.file = "CUSTK", .ridfld = bytesOf(key)}), Resp::Normal);
  EXPECT_EQ(next(*reader, key), "AAAA one");
  EXPECT_EQ(change.wait_for(0s), std::future_status::timeout) << "the reads waited for the change";

  EXPECT_EQ(change.get(), Resp::IoErr);
  EXPECT_NE(logged().find("IOERR"), std::string::npos) << logged();
  EXPECT_NE(logged().find("locked by another process"), std::string::npos) << logged();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  writer->backout();
  EXPECT_EQ(contents(*world, "CUSTK"), (std::vector<std::string>{"AAAA=AAAA one", "BBBB=BBBB two", "CCCC=CCCC three"}));
}

// A browse reads on through its own statement; what other units change behind or ahead of
// it, and records added after its end, show in its next reads.
TEST_F(DataSetAccessTest, AWalkingBrowseSeesEveryChangeAtItsNextRead) {
  const std::vector<std::string> records = addNumberedRecords();
  start();
  auto browser = manager->beginUnitOfWork();
  auto other = manager->beginUnitOfWork();
  std::string key(4, '\0');
  ASSERT_EQ(browser->startbr({.file = "CUSTK", .ridfld = bytesOf(key)}), Resp::Normal);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(next(*browser, key), records[static_cast<std::size_t>(i)]);

  ASSERT_EQ(read(*other, "1000", true), "1000 rec");
  ASSERT_EQ(other->rewrite({.file = "CUSTK", .from = bytesOf(std::string("1000 changed")), .length = 12}),
            Resp::Normal);
  std::string gone = "1001";
  ASSERT_EQ(other->erase({.file = "CUSTK", .ridfld = bytesOf(gone)}), Resp::Normal);
  ASSERT_EQ(write(*other, "050A behind"), Resp::Normal);
  ASSERT_EQ(write(*other, "150A ahead"), Resp::Normal);
  EXPECT_EQ(next(*browser, key), "1000 changed");
  EXPECT_EQ(next(*browser, key), "1002 rec");
  for (int i = 1003; i < 2000; ++i) {
    ASSERT_EQ(next(*browser, key), records[static_cast<std::size_t>(i)]);
    if (i == 1509) {
      ASSERT_EQ(next(*browser, key), "150A ahead");
    }
  }
  EXPECT_EQ(next(*browser, key), "AAAA one");
  EXPECT_EQ(next(*browser, key), "BBBB two");
  EXPECT_EQ(next(*browser, key), "CCCC three");
  EXPECT_EQ(next(*browser, key), "ENDFILE");
  ASSERT_EQ(write(*other, "ZZZZ last"), Resp::Normal);
  EXPECT_EQ(next(*browser, key), "ZZZZ last");
  EXPECT_EQ(next(*browser, key), "ENDFILE");
  other->commit();
}

// Browses in several threads at once beside a unit that rewrites records: each browse
// reads every record once, in key order, each as it was before or after a rewrite.
TEST_F(DataSetAccessTest, BrowsesInManyThreadsBesideAWriterReadEveryRecordOnceInOrder) {
  const std::vector<std::string> records = addNumberedRecords();
  start();
  auto rewrites = std::async(std::launch::async, [&] {
    auto writer = manager->beginUnitOfWork();
    for (int i = 0; i < 2000; i += 10) {
      if (read(*writer, records[static_cast<std::size_t>(i)].substr(0, 4), true) != records[static_cast<std::size_t>(i)])
        return false;
      std::string changed = records[static_cast<std::size_t>(i)].substr(0, 5) + "new";
      if (writer->rewrite({.file = "CUSTK", .from = bytesOf(changed), .length = 8}) != Resp::Normal) return false;
    }
    writer->commit();
    return true;
  });
  auto browseAll = [&] {
    auto task = manager->beginUnitOfWork();
    std::string key(4, '\0');
    if (task->startbr({.file = "CUSTK", .ridfld = bytesOf(key)}) != Resp::Normal) return std::string("STARTBR");
    std::string previous;
    for (int n = 0;; ++n) {
      const std::string got = next(*task, key);
      if (got == "ENDFILE") return n == 2003 ? std::string() : "read " + std::to_string(n) + " records";
      const bool known = n < 2000 && (got == records[static_cast<std::size_t>(n)] ||
                                      got == records[static_cast<std::size_t>(n)].substr(0, 5) + "new");
      if (n < 2000 && !known) return "record " + std::to_string(n) + " read as " + got;
      if (got.substr(0, 4) <= previous) return "out of order at " + got;
      previous = got.substr(0, 4);
    }
  };
  std::vector<std::future<std::string>> browses;
  for (int t = 0; t < 4; ++t) browses.push_back(std::async(std::launch::async, browseAll));
  for (auto& b : browses) EXPECT_EQ(b.get(), "");
  EXPECT_TRUE(rewrites.get());
}

TEST_F(DataSetAccessTest, ADataSetTheServerMayOnlyReadIsReadAndBrowsedAndRefusesChanges) {
  const testing::ReadOnlyFile readOnly(world->hostPath("CUSTK"));
  if (!readOnly.made()) GTEST_SKIP() << "this file system cannot make a file read-only";
  startLogged();
  auto task = manager->beginUnitOfWork();
  EXPECT_EQ(read(*task, "BBBB"), "BBBB two");
  std::string key = "BBBB";
  ASSERT_EQ(task->startbr({.file = "CUSTK", .ridfld = bytesOf(key)}), Resp::Normal);
  EXPECT_EQ(next(*task, key), "BBBB two");
  EXPECT_EQ(next(*task, key), "CCCC three");
  EXPECT_EQ(next(*task, key), "ENDFILE");

  Resp r = Resp::Normal;
  read(*task, "AAAA", true, &r);
  EXPECT_EQ(r, Resp::InvReq) << "READ UPDATE";
  EXPECT_EQ(write(*task, "DDDD four"), Resp::InvReq);
  std::string gone = "AAAA";
  EXPECT_EQ(task->erase({.file = "CUSTK", .ridfld = bytesOf(gone)}), Resp::InvReq);
  task->commit();
  EXPECT_EQ(contents(*world, "CUSTK"), (std::vector<std::string>{"AAAA=AAAA one", "BBBB=BBBB two", "CCCC=CCCC three"}));
  EXPECT_NE(logged().find("is read-only: opened for reading"), std::string::npos) << logged();
}

TEST_F(DataSetAccessTest, TheLogSaysWhyADataSetCannotBeOpened) {
  {
    std::FILE* f = std::fopen(world->hostPath("CUSTK").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("plain text where a data set should be", f);
    std::fclose(f);
  }
  startLogged();
  auto task = manager->beginUnitOfWork();
  EXPECT_EQ(read(*task, "AAAA"), "NOTOPEN");
  EXPECT_NE(logged().find("not a database"), std::string::npos) << logged();
}

// A page of the data set damaged behind the server: the browse that reaches it answers
// IOERR, not ENDFILE, the log says why, and the browse still ends.
TEST_F(DataSetAccessTest, ABrowseThatMeetsADamagedPageAnswersIoerr) {
  addNumberedRecords();
  const auto path = world->hostPath("CUSTK");
  {
    const auto pages = std::filesystem::file_size(path) / 4096;
    ASSERT_GE(pages, 8u);
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const std::string garbage(4096, '\x5A');
    std::fseek(f, static_cast<long>(pages / 2 * 4096), SEEK_SET);
    std::fwrite(garbage.data(), 1, garbage.size(), f);
    std::fclose(f);
  }
  startLogged();
  auto task = manager->beginUnitOfWork();
  std::string key(4, '\0');
  ASSERT_EQ(task->startbr({.file = "CUSTK", .ridfld = bytesOf(key)}), Resp::Normal);
  int records = 0;
  std::string answer;
  while ((answer = next(*task, key)).ends_with(" rec")) ++records;
  EXPECT_EQ(answer, "IOERR");
  EXPECT_GT(records, 0);
  EXPECT_LT(records, 2000);
  EXPECT_NE(logged().find("IOERR"), std::string::npos) << logged();
  EXPECT_EQ(task->endbr("CUSTK", 0), Resp::Normal);
}

}  // namespace
}  // namespace files
