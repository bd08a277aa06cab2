// A data set of the user's own, made with nothing but SQLite and defined with
// reclens-define-file, listed at a 3270 terminal like the demo's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "demo_server.h"
#include "files/testing/read_only_file.h"

namespace {

namespace fs = std::filesystem;

// C:\MINE\PARTS.VSM with two records, defined as the key-sequenced file PARTS.
void makePartsFile(const fs::path& work) {
  fs::create_directories(e2e::partsDataSet(work).parent_path());
  const std::string dataSet = e2e::partsDataSet(work).string();
  const std::string sql =
      "CREATE TABLE records(key BLOB PRIMARY KEY, data BLOB NOT NULL) STRICT, WITHOUT ROWID;"
      "INSERT INTO records VALUES (CAST('P002' AS BLOB), CAST('P002 GADGET  RED   0012' AS BLOB));"
      "INSERT INTO records VALUES (CAST('P001' AS BLOB), CAST('P001 WIDGET  BLUE  0150' AS BLOB));";
  ASSERT_EQ(std::system(("sqlite3 '" + dataSet + "' \"" + sql + "\"").c_str()), 0);
  ASSERT_NO_THROW(e2e::defineParts(work));
}

// From the clear screen to the list of PARTS: the menu, the selection screen, PF1.
void listParts(e2e::Terminal& t) {
  ASSERT_TRUE(t.type("RLNS"));
  ASSERT_TRUE(t.enter());
  ASSERT_TRUE(t.type("PARTS"));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("C:\\MINE\\PARTS.VSM")) << t.text();
  ASSERT_TRUE(t.pf(1));
}

TEST(OwnData, ADataSetDefinedByTheUserIsListed) {
  e2e::DemoServer server(makePartsFile);
  e2e::Terminal t(server);
  ASSERT_NO_FATAL_FAILURE(listParts(t));
  // The record from its first byte, its length at the end of the line.
  std::string first = "   P001 WIDGET  BLUE  0150";
  first.resize(78, ' ');
  EXPECT_EQ(t.line(e2e::kFirstListRow), first + "23") << t.text();
  EXPECT_EQ(t.at(e2e::kFirstListRow + 1).substr(0, 23), "P002 GADGET  RED   0012") << t.text();
}

TEST(OwnData, ADataSetTheServerMayOnlyReadIsListed) {
  std::optional<files::testing::ReadOnlyFile> readOnly;
  e2e::DemoServer server([&](const fs::path& work) {
    makePartsFile(work);
    readOnly.emplace(e2e::partsDataSet(work));
  });
  struct Writable {  // before the server removes its directory
    std::optional<files::testing::ReadOnlyFile>& file;
    ~Writable() { file.reset(); }
  } writable{readOnly};
  if (!readOnly->made()) GTEST_SKIP() << "this file system cannot make a file read-only";

  e2e::Terminal t(server);
  ASSERT_NO_FATAL_FAILURE(listParts(t));
  EXPECT_EQ(t.at(e2e::kFirstListRow).substr(0, 23), "P001 WIDGET  BLUE  0150") << t.text();
  EXPECT_EQ(t.at(e2e::kFirstListRow + 1).substr(0, 23), "P002 GADGET  RED   0012") << t.text();
}

}  // namespace
