// The file table FAACTFTB: its entry layout, the lookups the programs make on it, and
// which of its definitions the server installs.
#include <cstring>

#include "bytes/codec.h"
#include "bytes/key.h"
#include "files_fixture.h"

namespace files {
namespace {

using cics::KeyMatch;
using cics::Resp;

TEST(FileTableEntry, LayoutHoldsTogether) {
  EXPECT_EQ(bytes::checkLayout(FileTableEntry::kFields, FileTableEntry::kLength, {"key"}), "");
}

TEST(FileTableEntry, FiguresAreNativeSixteenBitAndTheEntryReadsBack) {
  const FileDefinition d{.name = "CUSTK", .group = "SALES", .type = FileType::KeySequenced,
                         .dataSetName = "C:\\RL\\CUST.VSM", .keyPosition = 258, .keyLength = 1000,
                         .maxRecordLength = 32000, .secondRecordLength = 80, .description = "CUSTOMERS",
                         .status = FileStatus::Disabled};
  const std::string e = encodeEntry(d);
  ASSERT_EQ(e.size(), 1600u);
  EXPECT_EQ(e.substr(0, 21), std::string("FCUSTK       SALES   "));
  EXPECT_EQ(e.substr(94, 2), std::string("\x02\x01", 2));  // 258, low byte first
  EXPECT_EQ(bytes::native16::decode({e.data() + 96, 2}), 1000);
  const auto back = decodeEntry(e);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "CUSTK");
  EXPECT_EQ(back->group, "SALES");
  EXPECT_EQ(back->dataSetName, "C:\\RL\\CUST.VSM");
  EXPECT_EQ(back->keyPosition, 258);
  EXPECT_EQ(back->maxRecordLength, 32000);
  EXPECT_EQ(back->description, "CUSTOMERS");
  EXPECT_EQ(back->status, FileStatus::Disabled);
  EXPECT_FALSE(decodeEntry(std::string("G") + e.substr(1)));  // another kind of definition
  EXPECT_FALSE(decodeEntry(e.substr(0, 100)));
}

class FileTableTest : public FilesTest {
 protected:
  // READ GTEQ into a 1600-byte area whose first 21 bytes are the RIDFLD, as the programs do.
  std::pair<Resp, std::string> readEntry(TaskFiles& task, const std::string& key) {
    std::string area(1600, ' ');
    std::memcpy(area.data(), key.data(), key.size());
    int length = 1600;
    const Resp r = task.read({.file = "FAACTFTB", .into = bytesOf(area), .length = &length,
                              .ridfld = {area.data(), 21}, .match = KeyMatch::Gteq});
    return {r, area};
  }
  static std::string nameKey(std::string name) {
    name.resize(8, ' ');
    return "F" + name + std::string(12, '\0');
  }
};

TEST_F(FileTableTest, LookupsAndTheWalkInKeyOrder) {
  world->define({.name = "CUSTKSDS", .group = "B", .keyLength = 4, .maxRecordLength = 80})
      .define({.name = "CUSTKSDS", .group = "A", .keyLength = 4, .maxRecordLength = 80})
      .define({.name = "ORDERS", .type = FileType::RelativeRecord, .maxRecordLength = 104});
  std::string other(40, ' ');
  other[0] = 'G';  // an entry of another kind, after every file definition
  world->putEntry(other);
  start();
  auto task = manager->beginUnitOfWork();

  auto [r, e] = readEntry(*task, nameKey("CUSTKSDS"));
  ASSERT_EQ(r, Resp::Normal);
  EXPECT_EQ(e.substr(1, 8), "CUSTKSDS");
  EXPECT_EQ(e.substr(13, 8), "A       ");  // two groups: the first in key order
  EXPECT_EQ(e[22], 'K');

  // A prefix of a name lands on the longer name, which the programs then refuse.
  std::tie(r, e) = readEntry(*task, nameKey("CUSTK"));
  EXPECT_EQ(r, Resp::Normal);
  EXPECT_EQ(e.substr(1, 8), "CUSTKSDS");

  // The walk: each next key is the successor of the last one.
  std::vector<std::string> walked;
  std::string key = "F" + std::string(20, '\0');
  for (;;) {
    std::tie(r, e) = readEntry(*task, key);
    if (r != Resp::Normal || e[0] != 'F') break;
    walked.push_back(e.substr(1, 8) + "/" + e.substr(13, 8));
    key = e.substr(0, 21);
    ASSERT_TRUE(bytes::keySuccessor(key));
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"CUSTKSDS/A       ", "CUSTKSDS/B       ", "ORDERS  /RECLENS "}));
}

TEST_F(FileTableTest, TheServerDefinesWhatItInstalledAtStart) {
  world->define({.name = "OPENF", .keyLength = 4, .maxRecordLength = 20})
      .define({.name = "CLOSEDF", .keyLength = 4, .maxRecordLength = 20, .status = FileStatus::Closed})
      .define({.name = "DISABLF", .keyLength = 4, .maxRecordLength = 20, .status = FileStatus::Disabled})
      .define({.name = "NOTINST", .keyLength = 4, .maxRecordLength = 20, .status = FileStatus::NotInstalled})
      .define({.name = "BADKEY", .keyPosition = 18, .keyLength = 4, .maxRecordLength = 20})
      .define({.name = "PATHF", .type = FileType::AlternatePath, .baseFile = "OPENF", .maxRecordLength = 20});
  start();
  auto task = manager->beginUnitOfWork();
  for (const char* name : {"OPENF", "CLOSEDF", "DISABLF", "PATHF", "FAACTFTB", "OPENF   "})
    EXPECT_EQ(task->inquireFile(name), Resp::Normal) << name;
  for (const char* name : {"NOTINST", "BADKEY", "NOSUCH", " OPENF", ""})
    EXPECT_EQ(task->inquireFile(name), Resp::DsIdErr) << name;

  // An entry written while the server runs is in the table but not yet defined.
  world->define({.name = "LATER", .keyLength = 4, .maxRecordLength = 20});
  EXPECT_EQ(readEntry(*task, nameKey("LATER")).first, Resp::Normal);
  EXPECT_EQ(task->inquireFile("LATER"), Resp::DsIdErr);
  manager->installDefinitions();
  EXPECT_EQ(task->inquireFile("LATER"), Resp::Normal);
}

TEST_F(FileTableTest, DataSetPathsMatchWithoutRegardToCase) {
  std::filesystem::create_directories(dir / "data" / "RL");
  world->define({.name = "MIXED", .dataSetName = "C:\\RL\\Mixed.Vsm", .keyLength = 4, .maxRecordLength = 20});
  world->add("MIXED", {"KEY1 one"});
  world->putEntry(encodeEntry({.name = "UPPER", .dataSetName = "c:\\rl\\MIXED.VSM", .keyLength = 4,
                               .maxRecordLength = 20}));
  world->putEntry(encodeEntry({.name = "MISSING", .dataSetName = "C:\\RL\\NONE.VSM", .keyLength = 4,
                               .maxRecordLength = 20}));
  world->putEntry(encodeEntry({.name = "NODRIVE", .dataSetName = "Q:\\RL\\NONE.VSM", .keyLength = 4,
                               .maxRecordLength = 20}));
  start();
  // What the server reports at start: a data set that is not there (one whose path maps
  // nowhere is reported as it is installed).
  std::vector<std::string> missing;
  for (const FileDefinition& d : manager->filesWithoutDataSet()) missing.push_back(d.name + " " + d.dataSetName);
  EXPECT_EQ(missing, std::vector<std::string>{"MISSING C:\\RL\\NONE.VSM"});
  auto task = manager->beginUnitOfWork();
  std::string into(20, ' '), key = "KEY1";
  int length = 20;
  EXPECT_EQ(task->read({.file = "UPPER", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key)}),
            Resp::Normal);
  EXPECT_EQ(into.substr(0, 8), "KEY1 one");
  EXPECT_EQ(task->read({.file = "MISSING", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key)}),
            Resp::NotOpen);
  EXPECT_EQ(task->read({.file = "NODRIVE", .into = bytesOf(into), .length = &length, .ridfld = bytesOf(key)}),
            Resp::NotOpen);
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "RL" / "NONE.VSM"));  // never made up
}

TEST_F(FileTableTest, AnEntryLongerThanTheAreaAnswersLengerr) {
  std::string longEntry = encodeEntry({.name = "LONGF", .keyLength = 4, .maxRecordLength = 20});
  longEntry.resize(2000, 'z');
  world->putEntry(longEntry);
  start();
  auto task = manager->beginUnitOfWork();
  EXPECT_EQ(readEntry(*task, nameKey("LONGF")).first, Resp::LengErr);
}

}  // namespace
}  // namespace files
