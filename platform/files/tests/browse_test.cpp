// STARTBR, READNEXT, READPREV, RESETBR and ENDBR on both organisations.
#include "files_fixture.h"

namespace files {
namespace {

using cics::KeyMatch;
using cics::Resp;

// Opens one unit of work on four small files. Test keys are passed to the commands as RIDFLD and
// written back by them, so a key variable carries the place of its browse from one read to the
// next.
class BrowseTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // The key starts at the third byte, so "xxAAAA 1" has the key AAAA and a test can tell the key
    // from the start of the record.
    world->define({.name = "CUSTK", .keyPosition = 3, .keyLength = 4, .maxRecordLength = 20});
    world->add("CUSTK", {"xxAAAA 1", "xxAAAB 2", "xxABCD 3", "xxB000 4"});
    world->define({.name = "RELF", .type = FileType::RelativeRecord, .maxRecordLength = 20});
    // Numbers 3 and 4 stay free, so that a search can land in a gap.
    world->addAt("RELF", 1, "one").addAt("RELF", 2, "two").addAt("RELF", 5, "five");
    world->define({.name = "EMPTYK", .keyLength = 4, .maxRecordLength = 20});
    world->define({.name = "EMPTYR", .type = FileType::RelativeRecord, .maxRecordLength = 20});
    // The definitions are in the table before this, as a FileManager installs what it finds when
    // it starts.
    start();
    task = manager->beginUnitOfWork();
  }

  Resp startbr(const char* file, std::string key, KeyMatch match = KeyMatch::Gteq, int keyLength = 0,
               bool generic = false, int reqid = 0) {
    // RRN has to fit the organisation: the relative files need it and the key-sequenced ones
    // refuse it, both with INVREQ.
    const bool byRrn = std::string(file).find("R") == 0 || std::string(file) == "EMPTYR";
    return task->startbr({.file = file, .ridfld = bytesOf(key), .keyLength = keyLength, .generic = generic,
                          .match = match, .rrn = byRrn, .reqid = reqid});
  }
  // READNEXT or READPREV with RIDFLD `key`, as "resp:key:data".
  std::string next(const char* file, std::string& key, bool previous = false, int reqid = 0, int most = 20) {
    // The filler shows up in the result if fewer bytes were moved than the response claims.
    std::string into(20, '#');
    int length = most;
    const bool byRrn = std::string(file) == "RELF" || std::string(file) == "EMPTYR";
    const cics::ReadnextOptions o{.file = file, .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key),
                                  .rrn = byRrn, .reqid = reqid};
    const Resp r = previous ? task->readprev(o) : task->readnext(o);
    // Other responses come back as a bare name without a colon, which readAll relies on to stop.
    if (r != Resp::Normal && r != Resp::LengErr) return std::string(cics::conditionName(r));
    const std::string shownKey = byRrn ? std::to_string(rrnOf(key)) : key;
    // LENGTH comes back as the full record length even when less was moved. For an 8-byte record
    // read with `most` 4, min(8, 4) shows just the four bytes that arrived.
    return std::string(cics::conditionName(r)) + ":" + shownKey + ":" +
           into.substr(0, static_cast<std::size_t>(std::min(length, most)));
  }
  // Reads until a response carries no record, and includes that response in the result. The key is
  // a copy that each read moves on; the caller's own string is left alone.
  std::string readAll(const char* file, std::string key, bool previous = false) {
    std::string out;
    for (;;) {
      const std::string got = next(file, key, previous);
      out += got + " ";
      if (got.find(':') == std::string::npos) return out;
    }
  }
  std::unique_ptr<TaskFiles> task;
};

TEST_F(BrowseTest, ReadsForwardAndBackToTheEnds) {
  ASSERT_EQ(startbr("CUSTK", std::string(4, '\0')), Resp::Normal);
  EXPECT_EQ(readAll("CUSTK", std::string(4, '\0')),
            "NORMAL:AAAA:xxAAAA 1 NORMAL:AAAB:xxAAAB 2 NORMAL:ABCD:xxABCD 3 NORMAL:B000:xxB000 4 ENDFILE ");
  // readAll moved its own copy, so the key is set here to the last one returned; any other value
  // would ask the browse to reposition.
  std::string key = "B000";
  EXPECT_EQ(next("CUSTK", key), "ENDFILE");                      // stays at the end
  EXPECT_EQ(next("CUSTK", key, true), "NORMAL:B000:xxB000 4");  // turning back reads that record again
  EXPECT_EQ(next("CUSTK", key, true), "NORMAL:ABCD:xxABCD 3");
  // The direction turns while the browse stands on ABCD, so that record comes a second time.
  EXPECT_EQ(next("CUSTK", key), "NORMAL:ABCD:xxABCD 3");
  EXPECT_EQ(task->endbr("CUSTK", 0), Resp::Normal);
  EXPECT_EQ(next("CUSTK", key), "INVREQ");

  // From past the end backwards: a full key of X'FF's.
  ASSERT_EQ(startbr("CUSTK", "\xFF\xFF\xFF\xFF"), Resp::Normal);
  // C000 also lies past the last key, yet StartPositions expects NOTFND for it. A full key of
  // X'FF's opens the browse at the end instead, and the first READPREV gives B000.
  EXPECT_EQ(readAll("CUSTK", "\xFF\xFF\xFF\xFF", true),
            "NORMAL:B000:xxB000 4 NORMAL:ABCD:xxABCD 3 NORMAL:AAAB:xxAAAB 2 NORMAL:AAAA:xxAAAA 1 ENDFILE ");
}

// Each row opens and ends its own browse, as one REQID can be open just once for a file.
TEST_F(BrowseTest, StartPositions) {
  struct Case {
    const char* what = "";
    const char* file = "";
    std::string key = "";
    KeyMatch match = KeyMatch::Gteq;
    int keyLength = 0;
    bool generic = false;
    Resp resp = Resp::Normal;
    std::string first = "";  // what the first READNEXT gives
  };
  // With GENERIC and KEYLENGTH 2 only the first two bytes of RIDFLD count. ABzz searches for AB
  // and finds ABCD; ACzz searches for AC, where EQUAL finds nothing and GTEQ goes on to B000. In
  // RELF, GTEQ from the free number 3 lands on 5.
  const Case cases[] = {
      {.what = "gteq between keys", .file = "CUSTK", .key = "AAAC", .first = "NORMAL:ABCD:xxABCD 3"},
      {.what = "gteq on a key", .file = "CUSTK", .key = "AAAB", .first = "NORMAL:AAAB:xxAAAB 2"},
      {.what = "gteq past the end", .file = "CUSTK", .key = "C000", .resp = Resp::NotFnd},
      {.what = "equal", .file = "CUSTK", .key = "ABCD", .match = KeyMatch::Equal, .first = "NORMAL:ABCD:xxABCD 3"},
      {.what = "equal, missing", .file = "CUSTK", .key = "ABCE", .match = KeyMatch::Equal, .resp = Resp::NotFnd},
      {.what = "generic equal", .file = "CUSTK", .key = "ABzz", .match = KeyMatch::Equal, .keyLength = 2,
       .generic = true, .first = "NORMAL:ABCD:xxABCD 3"},
      {.what = "generic equal, no match", .file = "CUSTK", .key = "ACzz", .match = KeyMatch::Equal, .keyLength = 2,
       .generic = true, .resp = Resp::NotFnd},
      {.what = "generic gteq", .file = "CUSTK", .key = "ACzz", .keyLength = 2, .generic = true,
       .first = "NORMAL:B000:xxB000 4"},
      {.what = "keylength without generic", .file = "CUSTK", .key = "AAAA", .keyLength = 2, .resp = Resp::InvReq},
      {.what = "empty key-sequenced file", .file = "EMPTYK", .key = std::string(4, '\0'), .resp = Resp::NotFnd},
      {.what = "rrn gteq", .file = "RELF", .key = rrnKey(3), .first = "NORMAL:5:five"},
      {.what = "rrn equal, missing", .file = "RELF", .key = rrnKey(3), .match = KeyMatch::Equal,
       .resp = Resp::NotFnd},
      // Past the last relative record: ENDFILE, and no browse is left open.
      {.what = "rrn past the end", .file = "RELF", .key = rrnKey(6), .resp = Resp::EndFile},
      {.what = "empty relative file", .file = "EMPTYR", .key = rrnKey(1), .resp = Resp::EndFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(startbr(c.file, c.key, c.match, c.keyLength, c.generic), c.resp);
    std::string key = c.key;
    // An empty `first` marks a start that is expected to fail. ENDBR must then answer INVREQ; a
    // browse left open would also make the next STARTBR on that file fail.
    if (!c.first.empty()) {
      EXPECT_EQ(next(c.file, key), c.first);
      EXPECT_EQ(task->endbr(c.file, 0), Resp::Normal);
    } else {
      EXPECT_EQ(task->endbr(c.file, 0), Resp::InvReq) << "a failed start leaves no browse";
    }
  }
}

TEST_F(BrowseTest, RelativeRecordsComeWithTheirNumbers) {
  ASSERT_EQ(startbr("RELF", rrnKey(1)), Resp::Normal);
  EXPECT_EQ(readAll("RELF", rrnKey(1)), "NORMAL:1:one NORMAL:2:two NORMAL:5:five ENDFILE ");
  // After ENDFILE the browse is past record 5, so turning back gives 5 before 2.
  std::string key = rrnKey(5);
  EXPECT_EQ(next("RELF", key, true), "NORMAL:5:five");
  EXPECT_EQ(next("RELF", key, true), "NORMAL:2:two");
  std::string byKey = "AAAA";
  int length = 20;
  std::string into(20, ' ');
  // The browse is open, but RRN is left out here, and a relative file has no keys to search by.
  EXPECT_EQ(task->readnext({.file = "RELF", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(byKey)}),
            Resp::InvReq);
}

TEST_F(BrowseTest, ChangingRidfldRepositionsTheBrowse) {
  ASSERT_EQ(startbr("CUSTK", "AAAA"), Resp::Normal);
  std::string key = "AAAA";
  EXPECT_EQ(next("CUSTK", key), "NORMAL:AAAA:xxAAAA 1");
  // Without the change AAAB would come next. ABCA is no key, so the browse goes to the first one
  // after it, ABCD.
  key = "ABCA";
  EXPECT_EQ(next("CUSTK", key), "NORMAL:ABCD:xxABCD 3");
  // A new RIDFLD may also lie behind the browse; the record it names is read itself, not the one
  // after it.
  key = "AAAB";
  EXPECT_EQ(next("CUSTK", key), "NORMAL:AAAB:xxAAAB 2");
  // READPREV repositions too, here forward to B000, before it reads.
  key = "B000";
  EXPECT_EQ(next("CUSTK", key, true), "NORMAL:B000:xxB000 4");
  key = "ZZZZ";
  EXPECT_EQ(next("CUSTK", key), "ENDFILE");

  // A relative browse skips to a record number the same way.
  ASSERT_EQ(startbr("RELF", rrnKey(1)), Resp::Normal);
  key = rrnKey(1);
  EXPECT_EQ(next("RELF", key), "NORMAL:1:one");
  // Number 2 would be next, but the search from 3 passes over the gap to 5.
  key = rrnKey(3);
  EXPECT_EQ(next("RELF", key), "NORMAL:5:five");
}

TEST_F(BrowseTest, ResetbrAndSeveralBrowsesOfOneFile) {
  ASSERT_EQ(startbr("CUSTK", "AAAA"), Resp::Normal);
  ASSERT_EQ(startbr("CUSTK", "ABCD", KeyMatch::Gteq, 0, false, 1), Resp::Normal);
  EXPECT_EQ(startbr("CUSTK", "ABCD"), Resp::InvReq);  // REQID 0 is open already
  // Each browse needs its own key variable: a shared one would hold the other browse's last key
  // and reposition this one.
  std::string k0 = "AAAA", k1 = "ABCD";
  EXPECT_EQ(next("CUSTK", k0), "NORMAL:AAAA:xxAAAA 1");
  EXPECT_EQ(next("CUSTK", k1, false, 1), "NORMAL:ABCD:xxABCD 3");
  EXPECT_EQ(next("CUSTK", k0), "NORMAL:AAAB:xxAAAB 2");
  EXPECT_EQ(next("CUSTK", k1, false, 1), "NORMAL:B000:xxB000 4");

  std::string reset = "ABCD";
  EXPECT_EQ(task->resetbr({.file = "CUSTK", .ridfld = bytesOf(reset)}), Resp::Normal);
  // k0 still holds AAAB from the last read, which the next READNEXT would take as a changed RIDFLD
  // and so leave the position RESETBR set.
  k0 = reset;
  EXPECT_EQ(next("CUSTK", k0), "NORMAL:ABCD:xxABCD 3");
  reset = "C000";
  EXPECT_EQ(task->resetbr({.file = "CUSTK", .ridfld = bytesOf(reset)}), Resp::NotFnd);
  EXPECT_EQ(task->resetbr({.file = "EMPTYK", .ridfld = bytesOf(reset)}), Resp::InvReq);  // no browse there
}

TEST_F(BrowseTest, ReadnextLengerrMovesOnAndTheBrowseSeesChangesOfOthers) {
  ASSERT_EQ(startbr("CUSTK", "AAAA"), Resp::Normal);
  std::string key = "AAAA";
  // The record has 8 bytes and LENGTH allows 4: the first four are delivered with LENGERR, and the
  // browse still counts the record as read, so AAAB follows.
  EXPECT_EQ(next("CUSTK", key, false, 0, 4), "LENGERR:AAAA:xxAA");
  EXPECT_EQ(next("CUSTK", key), "NORMAL:AAAB:xxAAAB 2");

  // Another unit of work adds a record just ahead and deletes one further on; the browse
  // has read past neither.
  auto other = manager->beginUnitOfWork();
  // AAB0 sorts between AAAB, where the browse stands, and ABCD.
  std::string added = "xxAAB0 new", addedKey = "AAB0", gone = "ABCD";
  ASSERT_EQ(other->write({.file = "CUSTK", .from = bytesOf(added), .length = 10, .ridfld = bytesOf(addedKey)}),
            Resp::Normal);
  ASSERT_EQ(other->erase({.file = "CUSTK", .ridfld = bytesOf(gone)}), Resp::Normal);
  // Both reads come before the other unit commits, so the browse sees its uncommitted changes and
  // does not wait for its record locks.
  EXPECT_EQ(next("CUSTK", key), "NORMAL:AAB0:xxAAB0 new");
  EXPECT_EQ(next("CUSTK", key), "NORMAL:B000:xxB000 4");
  // A unit destroyed with changes still open backs them out.
  other->commit();
}

TEST_F(BrowseTest, LongBrowseReadsEveryRecordInOrder) {
  std::vector<std::string> records;
  for (int i = 0; i < 3000; ++i) {
    char buf[16];
    // Padding to four digits makes the byte order of the keys the same as the number order, 0000
    // to 2999.
    std::snprintf(buf, sizeof buf, "xx%04d", i);
    records.push_back(buf);
  }
  world->define({.name = "BIGK", .keyPosition = 3, .keyLength = 4, .maxRecordLength = 20});
  world->add("BIGK", records);
  // BIGK was defined after the manager started, so the manager has to install the table's
  // definitions again before a command can name it.
  manager->installDefinitions();
  ASSERT_EQ(startbr("BIGK", std::string(4, '\0')), Resp::Normal);
  std::string key(4, '\0');
  // The key begins at offset 2, so record "xx0007" is expected with key 0007.
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(next("BIGK", key), "NORMAL:" + records[i].substr(2) + ":" + records[i]);
  EXPECT_EQ(next("BIGK", key), "ENDFILE");
}

}  // namespace
}  // namespace files
