// File-table access against a real FAACTFTB: finding a file by name, the base file of a
// path, and the walk over the definitions.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "online/file_table.h"
#include "server/testing/scripted_terminal.h"

namespace {

using files::FileType;
using online::FileTableEntry;
using online::FileTableRecord;
using server::testing::ScriptedTerminal;
using server::testing::TestServer;
using server::testing::trimRight;

void show(cics::Api& cics, const std::string& text) {
  cics::raise(cics.sendText({.from = text, .length = static_cast<int>(text.size()), .erase = true}));
}

std::string entryName(const FileTableRecord& entry) {
  return trimRight(entry.text(FileTableEntry::kFileName)) + "/" + trimRight(entry.text(FileTableEntry::kGroupName));
}

// TWLK: every file definition in key order, then how the walk ended.
void walker(cics::Api& cics) {
  FileTableRecord entry;
  std::string names;
  cics::Resp resp = online::readFirstFileEntry(cics, entry);
  for (int guard = 0; resp == cics::Resp::Normal && guard < 20; ++guard) {
    names += entryName(entry) + " ";
    resp = online::readNextFileEntry(cics, entry);
  }
  show(cics, names + "END " + std::string(cics::conditionName(resp)));
}

// TFND: finds the file named after the transaction id on the screen's first line.
std::mutex wantedMutex;
std::string wanted;
void finder(cics::Api& cics) {
  std::string name;
  {
    std::lock_guard lock(wantedMutex);
    name = wanted;
  }
  FileTableRecord entry, base;
  cics::Resp resp = online::findFileEntry(cics, name, entry);
  std::string text = std::string(cics::conditionName(resp));
  if (resp == cics::Resp::Normal) {
    text += " " + entryName(entry);
    if (entry.fileType() == online::file_type::kPath) {
      const cics::Resp baseResp = online::readBaseFileEntry(cics, entry, base);
      text += " BASE " + std::string(cics::conditionName(baseResp)) + " " + entryName(base);
    }
  }
  text += online::isFileDefined(cics, name) ? " DEFINED" : " UNDEFINED";
  show(cics, text);
}

std::string entryBytes(std::string_view key, char type) {
  std::string e(FileTableEntry::kLength, ' ');
  e.replace(0, key.size(), key);
  e[static_cast<std::size_t>(FileTableEntry::kFileType.offset)] = type;
  return e;
}

class FileTable : public ::testing::Test {
 protected:
  FileTable() : ts_([this] { return manager_->beginUnitOfWork(); }), world_(ts_.workDirectory()), t_(ts_.server(), "T001") {
    ts_.server().defineProgram("TWALK", &walker);
    ts_.server().defineTransaction("TWLK", "TWALK");
    ts_.server().defineProgram("TFIND", &finder);
    ts_.server().defineTransaction("TFND", "TFIND");
    world_.define({.name = "CUSTOMER", .keyLength = 6, .maxRecordLength = 80})
        .define({.name = "DUPL", .group = "BBB", .keyLength = 4, .maxRecordLength = 80})
        .define({.name = "DUPL", .group = "AAA", .keyLength = 4, .maxRecordLength = 80})
        .define({.name = "CUSTPATH", .type = FileType::AlternatePath, .dataSetName = "C:\\CUSTPATH.VSM",
                 .baseFile = "CUSTOMER", .keyPosition = 7, .keyLength = 10, .maxRecordLength = 80});
    // A group name ending in X'FF': the key after it must carry, not wrap back to itself.
    world_.putEntry(entryBytes(std::string("FHIGH    ") + "    " + "GRP\xFF\xFF\xFF\xFF\xFF", 'K'));
    // A definition of another kind after every file: the walk ends there.
    world_.putEntry(entryBytes("GOTHER", 'K'));
    manager_ = std::make_unique<files::FileManager>(world_.options());
  }
  std::string run(std::string_view transid) {
    t_.clear();
    t_.type(transid);
    t_.press(cics::aid::kEnter);
    return trimRight(t_.line(0));
  }
  std::string find(std::string_view name) {
    {
      std::lock_guard lock(wantedMutex);
      wanted = name;
    }
    return run("TFND");
  }

  std::unique_ptr<files::FileManager> manager_;
  TestServer ts_;
  files::testing::FileWorld world_;
  ScriptedTerminal t_;
};

TEST_F(FileTable, TheWalkMeetsEachDefinitionOnceAndEnds) {
  EXPECT_EQ(run("TWLK"), "CUSTOMER/RECLENS CUSTPATH/RECLENS DUPL/AAA DUPL/BBB HIGH/GRP\xFF\xFF\xFF\xFF\xFF END NOTFND");
}

TEST_F(FileTable, FindByNameTakesOnlyTheSameName) {
  struct Case { std::string_view name, answer; };
  const Case cases[] = {
      {"CUSTOMER", "NORMAL CUSTOMER/RECLENS DEFINED"},
      {"CUSTOMER ", "NORMAL CUSTOMER/RECLENS DEFINED"},
      {"CUST", "NOTFND UNDEFINED"},        // the read lands on CUSTOMER
      {"DUPL", "NORMAL DUPL/AAA DEFINED"}, // the first group in key order
      {"ZZZZ", "NOTFND UNDEFINED"},        // lands on an entry of another kind
      {"CUSTPATH", "NORMAL CUSTPATH/RECLENS BASE NORMAL CUSTOMER/RECLENS DEFINED"},
  };
  for (const Case& c : cases) EXPECT_EQ(find(c.name), c.answer) << c.name;
}

}  // namespace
