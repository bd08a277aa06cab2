// READ, WRITE, REWRITE, DELETE and UNLOCK against real data sets of both organisations,
// with their responses at the edges.
#include <cstring>

#include "files_fixture.h"

namespace files {
namespace {

using cics::KeyMatch;
using cics::Resp;

// The length of 4 is needed because the literal holds zero bytes: built from the bare literal, the
// string would end after its first byte. The lead byte 0x80 is above every ASCII letter when bytes
// compare unsigned but negative as a signed char, so this key sorts last only under an unsigned
// comparison.
const std::string kHighKey = std::string("\x80\x00\x00\x01", 4);

// Each test gets its own files and one open unit of work. The rows of a table all run in that same
// task, so a row that changes data has to be backed out before the next one begins.
class FileCommandsTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // The key lies inside the record, at position 3.
    world->define({.name = "CUSTK", .keyPosition = 3, .keyLength = 4, .maxRecordLength = 20});
    // Key positions count from 1: position 3 is offset 2, just after the two filler bytes. "xxAAAB
    // second" is 13 bytes long, the length the LENGERR rows expect to get back.
    world->add("CUSTK", {"xxAAAA first", "xxAAAB second", "xxABCD third", "xx" + kHighKey + " high"});
    world->define({.name = "RELF", .type = FileType::RelativeRecord, .maxRecordLength = 20});
    // Numbers 3 and 4 are left free on purpose: a read of 3 must miss, a read of 3 or greater must
    // land on 5, and a write of 3 must find its slot empty.
    world->addAt("RELF", 1, "one").addAt("RELF", 2, "two").addAt("RELF", 5, "five");
    world->define({.name = "EMPTYK", .keyLength = 4, .maxRecordLength = 20});
    world->define({.name = "EMPTYR", .type = FileType::RelativeRecord, .maxRecordLength = 20});
    world->define({.name = "CLOSEDF", .keyLength = 4, .maxRecordLength = 20, .status = FileStatus::Closed});
    world->define({.name = "DISABLF", .keyLength = 4, .maxRecordLength = 20, .status = FileStatus::Disabled});
    // This name is known to the table yet must answer like NOSUCH, which is never defined at all:
    // DSIDERR, not NOTOPEN or DISABLED.
    world->define({.name = "NOTINST", .keyLength = 4, .maxRecordLength = 20, .status = FileStatus::NotInstalled});
    world->define({.name = "ESDSF", .type = FileType::EntrySequenced, .maxRecordLength = 20});
    start();
    task = manager->beginUnitOfWork();
  }
  // It carries state from one command to the next, such as the record read for update, until
  // commit or backout.
  std::unique_ptr<TaskFiles> task;
};

// Gives the RIDFLD bytes for a record number. The same bytes come back as the key of a relative
// record, so tests can compare them directly.
std::string rrn(std::uint32_t n) { return rrnKey(n); }

TEST_F(FileCommandsTest, ReadAnswersEachOptionAtItsEdges) {
  // The defaults describe a plain equal read that succeeds, and a row names only what departs from
  // that. Designated initializers must follow the order of declaration, so where a new field goes
  // matters to the rows that use it.
  struct Case {
    const char* what = "";
    const char* file = "";
    std::string ridfld;
    int keyLength = 0;
    bool generic = false;
    KeyMatch match = KeyMatch::Equal;
    bool byRrn = false;
    bool rba = false;
    // LENGTH going in. 30 exceeds the maximum record of 20, so a row gets LENGERR only when it
    // asks for less room.
    int length = 30;
    // Kept apart from length so a row can claim more room than INTO has: LENGTH 100 with an INTO
    // of 6 must move 6 bytes, not 13.
    std::size_t intoSize = 30;
    Resp resp = Resp::Normal;
    std::string data = "";     // the bytes moved into INTO
    int lengthOut = -1;        // -1: the length of data
    std::string keyOut = "";   // RIDFLD afterwards; empty: unchanged
  };
  // AAAC lies between AAAB and ABCD, so Gteq finds ABCD. A generic key counts only for its first
  // keyLength bytes: "ABzz" with 2 matches ABCD although zz is greater than CD, while "AC" passes
  // every AB key and reaches kHighKey. "B000" starts with 0x42, below 0x80, so it finds kHighKey
  // as well; a signed comparison would find nothing. With LENGTH 5 the 13-byte record yields
  // "xxAAA" and a LENGTH of 13.
  const Case cases[] = {
      {.what = "equal", .file = "CUSTK", .ridfld = "AAAB", .data = "xxAAAB second", .keyOut = "AAAB"},
      {.what = "equal, missing", .file = "CUSTK", .ridfld = "AAAC", .resp = Resp::NotFnd},
      {.what = "gteq between keys", .file = "CUSTK", .ridfld = "AAAC", .match = KeyMatch::Gteq, .data = "xxABCD third", .keyOut = "ABCD"},
      {.what = "gteq before the first", .file = "CUSTK", .ridfld = std::string(4, '\0'), .match = KeyMatch::Gteq, .data = "xxAAAA first", 
       .keyOut = "AAAA"},
      {.what = "keys compare unsigned", .file = "CUSTK", .ridfld = "B000", .match = KeyMatch::Gteq, .data = "xx" + kHighKey + " high", 
       .keyOut = kHighKey},
      {.what = "gteq past the end", .file = "CUSTK", .ridfld = "\xFF\xFF\xFF\xFF", .match = KeyMatch::Gteq, .resp = Resp::NotFnd},
      {.what = "generic", .file = "CUSTK", .ridfld = "ABzz", .keyLength = 2, .generic = true, .data = "xxABCD third", .keyOut = "ABCD"},
      {.what = "generic, no match", .file = "CUSTK", .ridfld = "ACzz", .keyLength = 2, .generic = true, .resp = Resp::NotFnd},
      {.what = "generic gteq", .file = "CUSTK", .ridfld = "ACzz", .keyLength = 2, .generic = true, .match = KeyMatch::Gteq, 
       .data = "xx" + kHighKey + " high", .keyOut = kHighKey},
      {.what = "generic with the full length", .file = "CUSTK", .ridfld = "AAAA", .keyLength = 4, .generic = true, .data = "xxAAAA first"},
      {.what = "generic length 0", .file = "CUSTK", .ridfld = "AAAA", .keyLength = 0, .generic = true, .resp = Resp::InvReq},
      {.what = "generic longer than the key", .file = "CUSTK", .ridfld = "AAAAA", .keyLength = 5, .generic = true, .resp = Resp::InvReq},
      {.what = "keylength short of the key without generic", .file = "CUSTK", .ridfld = "AAAA", .keyLength = 3, .resp = Resp::InvReq},
      {.what = "keylength of the key", .file = "CUSTK", .ridfld = "AAAA", .keyLength = 4, .data = "xxAAAA first"},
      {.what = "rrn on a key-sequenced file", .file = "CUSTK", .ridfld = rrn(1), .byRrn = true, .resp = Resp::InvReq},
      {.what = "rba", .file = "CUSTK", .ridfld = "AAAA", .rba = true, .resp = Resp::InvReq},
      {.what = "RIDFLD shorter than the key", .file = "CUSTK", .ridfld = "AA", .resp = Resp::InvReq},
      {.what = "LENGERR moves LENGTH bytes", .file = "CUSTK", .ridfld = "AAAB", .length = 5, .resp = Resp::LengErr, .data = "xxAAA", 
       .lengthOut = 13, .keyOut = "AAAB"},
      {.what = "LENGERR within a short INTO", .file = "CUSTK", .ridfld = "AAAB", .length = 100, .intoSize = 6, .resp = Resp::LengErr, 
       .data = "xxAAAB", .lengthOut = 13},
      {.what = "negative LENGTH", .file = "CUSTK", .ridfld = "AAAB", .length = -1, .resp = Resp::LengErr, .lengthOut = 13},
      {.what = "empty key-sequenced file", .file = "EMPTYK", .ridfld = std::string(4, '\0'), .match = KeyMatch::Gteq, .resp = Resp::NotFnd},
      {.what = "rrn", .file = "RELF", .ridfld = rrn(2), .byRrn = true, .data = "two", .keyOut = rrn(2)},
      {.what = "rrn, missing", .file = "RELF", .ridfld = rrn(3), .byRrn = true, .resp = Resp::NotFnd},
      {.what = "rrn gteq", .file = "RELF", .ridfld = rrn(3), .match = KeyMatch::Gteq, .byRrn = true, .data = "five", .keyOut = rrn(5)},
      {.what = "rrn past the end", .file = "RELF", .ridfld = rrn(6), .match = KeyMatch::Gteq, .byRrn = true, .resp = Resp::NotFnd},
      {.what = "relative file without rrn", .file = "RELF", .ridfld = rrn(1), .resp = Resp::InvReq},
      {.what = "keylength on a relative file", .file = "RELF", .ridfld = rrn(1), .keyLength = 4, .byRrn = true, .resp = Resp::InvReq},
      {.what = "generic on a relative file", .file = "RELF", .ridfld = rrn(1), .keyLength = 2, .generic = true, .byRrn = true, 
       .resp = Resp::InvReq},
      {.what = "empty relative file", .file = "EMPTYR", .ridfld = rrn(1), .byRrn = true, .resp = Resp::NotFnd},
      {.what = "closed", .file = "CLOSEDF", .ridfld = "AAAA", .resp = Resp::NotOpen},
      {.what = "disabled", .file = "DISABLF", .ridfld = "AAAA", .resp = Resp::Disabled},
      {.what = "in the table but not installed", .file = "NOTINST", .ridfld = "AAAA", .resp = Resp::DsIdErr},
      {.what = "never defined", .file = "NOSUCH", .ridfld = "AAAA", .resp = Resp::DsIdErr},
      {.what = "entry-sequenced", .file = "ESDSF", .ridfld = rrn(1), .rba = true, .resp = Resp::InvReq},
      {.what = "name blank-padded", .file = "CUSTK   ", .ridfld = "AAAB", .data = "xxAAAB second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string area(64, '#');  // INTO is its first intoSize bytes; the rest must stay
    std::string ridfld = c.ridfld;
    // LENGTH and RIDFLD are both input and output, so each row works on copies and the table keeps
    // the values to compare with.
    int length = c.length;
    const Resp r = task->read({.file = c.file, .into = {area.data(), c.intoSize}, .length = &length,
                               .ridfld = bytesOf(ridfld), .keyLength = c.keyLength, .generic = c.generic,
                               .match = c.match, .rrn = c.byRrn, .rba = c.rba});
    EXPECT_EQ(r, c.resp);
    EXPECT_EQ(area.substr(0, c.data.size()), c.data);
    // No record contains '#', so any other character from here on was moved by the command. For a
    // refused read data is empty, and the whole area must be untouched.
    EXPECT_EQ(area.find_first_not_of('#', c.data.size()), std::string::npos) << "bytes moved past the record";
    // LENGTH is checked only where a record was found. On LENGERR it must be the full length of
    // the record, not the number of bytes moved: 13 even when LENGTH was -1 and nothing moved.
    if (r == Resp::Normal || r == Resp::LengErr) {
      EXPECT_EQ(length, c.lengthOut >= 0 ? c.lengthOut : static_cast<int>(c.data.size()));
    }
    // Checked for every response, so a read that fails must leave RIDFLD as it was given.
    EXPECT_EQ(ridfld, c.keyOut.empty() ? c.ridfld : c.keyOut);
  }
}

// RIDFLD and INTO share storage here. The key must be taken before the record is moved over it,
// and the key found must be written back after the record.
TEST_F(FileCommandsTest, RidfldInsideTheIntoAreaReceivesTheKeyFound) {
  std::string area(30, ' ');
  std::memcpy(area.data(), "AAAC", 4);  // the key asked for, at the start of INTO
  int length = 30;
  ASSERT_EQ(task->read({.file = "CUSTK", .into = bytesOf(area), .length = &length,
                        .ridfld = {area.data(), 4}, .match = KeyMatch::Gteq}),
            Resp::Normal);
  // "xxABCD third" loses its first four bytes "xxAB" to the key "ABCD", leaving "ABCDCD third". In
  // the opposite order the area would read "xxABCD third".
  EXPECT_EQ(area.substr(0, 12), "ABCDCD third");  // the record, then the key over its first bytes
  EXPECT_EQ(length, 12);
}

// An accepted row is read back and then undone; a refused row must leave the file as it was.
// Either way the next row starts from the records of SetUp.
TEST_F(FileCommandsTest, WriteAnswersEachCaseAndStoresOnlyWhatItAccepts) {
  struct Case {
    const char* what = "";
    const char* file = "";
    std::string ridfld;
    std::string from;
    int length = -1;  // -1: the length of from
    int keyLength = 0;
    bool byRrn = false;
    Resp resp = Resp::Normal;
  };
  // Two rows store AAAC successfully; the second would answer DUPREC if the first were not backed
  // out. The length limits are met by one byte: 6 + 15 = 21 against a maximum of 20, and LENGTH 7
  // against a FROM of 6. "yyAA" ends at byte 4, while the key needs bytes 3 to 6.
  const Case cases[] = {
      {.what = "new key", .file = "CUSTK", .ridfld = "AAAC", .from = "yyAAAC new"},
      {.what = "key that exists", .file = "CUSTK", .ridfld = "AAAB", .from = "yyAAAB again", .resp = Resp::DupRec},
      {.what = "key in the record differs from RIDFLD", .file = "CUSTK", .ridfld = "AAAC", .from = "yyAAAD new", .resp = Resp::InvReq},
      {.what = "record too short to hold its key", .file = "CUSTK", .ridfld = "AAAC", .from = "yyAA", .resp = Resp::LengErr},
      {.what = "longer than the maximum", .file = "CUSTK", .ridfld = "AAAC", .from = "yyAAAC" + std::string(15, 'z'), .resp = Resp::LengErr},
      {.what = "LENGTH beyond FROM", .file = "CUSTK", .ridfld = "AAAC", .from = "yyAAAC", .length = 7, .resp = Resp::LengErr},
      {.what = "LENGTH 0", .file = "CUSTK", .ridfld = "AAAC", .from = "yyAAAC", .length = 0, .resp = Resp::LengErr},
      {.what = "keylength of the key", .file = "CUSTK", .ridfld = "AAAC", .from = "yyAAAC new", .keyLength = 4},
      {.what = "keylength short of the key", .file = "CUSTK", .ridfld = "AAAC", .from = "yyAAAC new", .keyLength = 2, .resp = Resp::InvReq},
      {.what = "rrn on a key-sequenced file", .file = "CUSTK", .ridfld = rrn(9), .from = "yyAAAC", .byRrn = true, .resp = Resp::InvReq},
      {.what = "new record number", .file = "RELF", .ridfld = rrn(3), .from = "three", .byRrn = true},
      {.what = "record number that exists", .file = "RELF", .ridfld = rrn(2), .from = "two again", .byRrn = true, .resp = Resp::DupRec},
      {.what = "record number 0", .file = "RELF", .ridfld = rrn(0), .from = "zero", .byRrn = true, .resp = Resp::InvReq},
      {.what = "relative file without rrn", .file = "RELF", .ridfld = rrn(3), .from = "three", .resp = Resp::InvReq},
      {.what = "empty key-sequenced file", .file = "EMPTYK", .ridfld = "KEY1", .from = "KEY1 first"},
      {.what = "closed", .file = "CLOSEDF", .ridfld = "KEY1", .from = "KEY1", .resp = Resp::NotOpen},
      {.what = "disabled", .file = "DISABLF", .ridfld = "KEY1", .from = "KEY1", .resp = Resp::Disabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The names are compared as std::string because comparing two const char* would compare
    // addresses. The closed and disabled files get an empty list and are not read.
    const auto before = c.file == std::string("CLOSEDF") || c.file == std::string("DISABLF")
                            ? std::vector<std::string>{}
                            : contents(*world, c.file);
    const int length = c.length >= 0 ? c.length : static_cast<int>(c.from.size());
    EXPECT_EQ(task->write({.file = c.file, .from = bytesOf(c.from), .length = length, .ridfld = bytesOf(c.ridfld),
                           .keyLength = c.keyLength, .rrn = c.byRrn}),
              c.resp);
    // The record is read through the same task, which must see its own write before any commit.
    if (c.resp == Resp::Normal) {
      std::string into(20, ' ');
      std::string key = c.ridfld;
      int got = 20;
      ASSERT_EQ(task->read({.file = c.file, .into = bytesOf(into), .length = &got, .ridfld = bytesOf(key),
                            .rrn = c.byRrn}),
                Resp::Normal);
      EXPECT_EQ(into.substr(0, static_cast<std::size_t>(got)), c.from);
      // Has to come before the comparison below, which expects the new record to be gone again.
      task->backout();
    }
    // An empty list normally marks a file that was not looked at. EMPTYK really is empty
    // beforehand, so it is named here to have its check too.
    if (!before.empty() || c.file == std::string("EMPTYK")) {
      EXPECT_EQ(contents(*world, c.file), before);
    }
  }
}

// A refused REWRITE must leave the update standing: one READ UPDATE serves two refused attempts
// and then the one that succeeds.
TEST_F(FileCommandsTest, RewriteNeedsTheRecordReadForUpdateAndKeepsItsKey) {
  std::string from = "xxAAAB changed", area(20, ' '), key = "AAAB";
  int length = 20;
  // REWRITE takes no RIDFLD; the record it replaces is the one this task last read for update in
  // the file.
  const auto rewrite = [&](const std::string& data) {
    return task->rewrite({.file = "CUSTK", .from = bytesOf(data), .length = static_cast<int>(data.size())});
  };
  EXPECT_EQ(rewrite(from), Resp::InvReq);  // nothing read for update

  ASSERT_EQ(task->read({.file = "CUSTK", .into = bytesOf(area), .length = &length, .ridfld = bytesOf(key),
                        .update = true}),
            Resp::Normal);
  // The record in hand has key AAAB, so data carrying AAAC is refused even though no record AAAC
  // exists.
  EXPECT_EQ(rewrite("xxAAAC moved key"), Resp::InvReq);
  // 6 + 15 = 21 bytes, one over the maximum.
  EXPECT_EQ(rewrite("xxAAAB" + std::string(15, 'z')), Resp::LengErr);
  EXPECT_EQ(rewrite(from), Resp::Normal);
  EXPECT_EQ(rewrite(from), Resp::InvReq);  // the REWRITE used up the update
  task->commit();
  // Index 1 is the place of AAAB in key order. The new data is 14 bytes against the old 13, so a
  // record may grow when rewritten.
  EXPECT_EQ(world->records("CUSTK")[1].data, from);

  // A relative record is rewritten whole.
  std::string number = rrn(5);
  // length still holds the 13 set by the first READ, not 20. That is room enough for the 4 bytes
  // of "five", but a longer record here would need it reset.
  ASSERT_EQ(task->read({.file = "RELF", .into = bytesOf(area), .length = &length, .ridfld = bytesOf(number),
                        .rrn = true, .update = true}),
            Resp::Normal);
  std::string five = "FIVE!";
  EXPECT_EQ(task->rewrite({.file = "RELF", .from = bytesOf(five), .length = 5}), Resp::Normal);
  task->commit();
  // Records come in number order and only 1, 2 and 5 exist, so number 5 is at index 2.
  EXPECT_EQ(world->records("RELF")[2].data, "FIVE!");
}

// Each row deletes, looks at what is left and backs out, so every row begins with the full set of
// records.
TEST_F(FileCommandsTest, DeleteByKeyGenericallyOrTheRecordReadForUpdate) {
  struct Case {
    const char* what = "";
    const char* file = "";
    std::string ridfld;
    int keyLength = 0;
    bool generic = false;
    bool byRrn = false;
    Resp resp = Resp::Normal;
    // The count after the call: the records deleted, 0 when none matched, and -1 when the request
    // was refused and the counter must stay untouched.
    int numrec = 1;
    std::vector<std::string> keysLeft = {};
  };
  const std::vector<std::string> all = {"AAAA", "AAAB", "ABCD", kHighKey};
  // "AAzz" with a key length of 2 deletes AAAA and AAAB, hence a count of 2. A short key length
  // without generic is refused instead of being taken as a prefix. An empty RIDFLD means the
  // record read for update, and here there is none.
  const Case cases[] = {
      {.what = "by key", .file = "CUSTK", .ridfld = "AAAB", .keysLeft = {"AAAA", "ABCD", kHighKey}},
      {.what = "by key, missing", .file = "CUSTK", .ridfld = "AAAC", .resp = Resp::NotFnd, .numrec = 0, .keysLeft = all},
      {.what = "generic", .file = "CUSTK", .ridfld = "AAzz", .keyLength = 2, .generic = true, .numrec = 2, .keysLeft = {"ABCD", kHighKey}},
      {.what = "generic, no match", .file = "CUSTK", .ridfld = "ACzz", .keyLength = 2, .generic = true, .resp = Resp::NotFnd, .numrec = 0, 
       .keysLeft = all},
      {.what = "keylength of the key", .file = "CUSTK", .ridfld = "ABCD", .keyLength = 4, .keysLeft = {"AAAA", "AAAB", kHighKey}},
      {.what = "keylength short of the key", .file = "CUSTK", .ridfld = "ABCD", .keyLength = 2, .resp = Resp::InvReq, .numrec = -1, 
       .keysLeft = all},
      {.what = "no RIDFLD and nothing read for update", .file = "CUSTK", .ridfld = "", .resp = Resp::InvReq, .numrec = -1, .keysLeft = all},
      {.what = "relative record", .file = "RELF", .ridfld = rrn(2), .byRrn = true, .keysLeft = {rrn(1), rrn(5)}},
      {.what = "relative record, missing", .file = "RELF", .ridfld = rrn(3), .byRrn = true, .resp = Resp::NotFnd, .numrec = 0, 
       .keysLeft = {rrn(1), rrn(2), rrn(5)}},
      {.what = "generic on a relative file", .file = "RELF", .ridfld = rrn(2), .keyLength = 2, .generic = true, .byRrn = true, 
       .resp = Resp::InvReq, .numrec = -1, .keysLeft = {rrn(1), rrn(2), rrn(5)}},
      {.what = "closed", .file = "CLOSEDF", .ridfld = "AAAA", .resp = Resp::NotOpen, .numrec = -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Not a value a delete can count, so a refused command that wrote 0 would be noticed.
    int numrec = -1;
    EXPECT_EQ(task->erase({.file = c.file, .ridfld = bytesOf(c.ridfld), .keyLength = c.keyLength,
                           .generic = c.generic, .rrn = c.byRrn, .numrec = &numrec}),
              c.resp);
    EXPECT_EQ(numrec, c.numrec);
    if (std::string(c.file) != "CLOSEDF") {
      std::vector<std::string> keys;
      // Read before the backout below, while the deletion is still uncommitted; after it the keys
      // would all be back.
      for (const Record& r : world->records(c.file)) keys.push_back(r.key);
      EXPECT_EQ(keys, c.keysLeft);
    }
    // Runs for refused rows too, so nothing a row left in the task reaches the next.
    task->backout();
  }
}

TEST_F(FileCommandsTest, DeleteOfTheRecordReadForUpdate) {
  std::string area(20, ' '), key = "ABCD";
  int length = 20;
  ASSERT_EQ(task->read({.file = "CUSTK", .into = bytesOf(area), .length = &length, .ridfld = bytesOf(key),
                        .update = true}),
            Resp::Normal);
  // Without a RIDFLD the target is the record held for update, ABCD.
  EXPECT_EQ(task->erase({.file = "CUSTK"}), Resp::Normal);
  EXPECT_EQ(task->erase({.file = "CUSTK"}), Resp::InvReq);  // the DELETE used up the update
  task->commit();
  // One of the four records is gone after the commit; the refused second DELETE took no other.
  EXPECT_EQ(world->records("CUSTK").size(), 3u);
}

// With nothing held, UNLOCK succeeds while ENDBR without a browse is an error. An unknown file
// name answers DSIDERR for both, so the name is judged before the state of the task.
TEST_F(FileCommandsTest, UnlockAndEndbrWithNothingOpenAnswer) {
  EXPECT_EQ(task->unlock("CUSTK"), Resp::Normal);
  EXPECT_EQ(task->endbr("CUSTK", 0), Resp::InvReq);
  EXPECT_EQ(task->unlock("NOSUCH"), Resp::DsIdErr);
  EXPECT_EQ(task->endbr("NOSUCH", 0), Resp::DsIdErr);
}

}  // namespace
}  // namespace files
