// Keys of a real 3270 emulator that type no character of its code page: FIELD MARK, DUP,
// and a character from outside the code page, which the emulator sends as a graphic escape
// and a byte. On the screens that write what was typed into a record, the ENTER is refused
// with the cursor where the key was pressed and nothing is written; what the user types
// there instead is written at exactly that byte, and no other byte moves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "demo_server.h"

namespace {

using e2e::DemoServer;
using e2e::Terminal;

constexpr const char* kInvalidCharacter = "INVALID CHARACTER AT CURSOR POSITION";

struct TypedKey {
  const char* name;
  std::string action;  // the s3270 action that types it
};
const TypedKey kKeys[] = {
    {"FIELD MARK", "FieldMark()"},
    {"DUP", "Dup()"},
    {"a character outside the code page", "String(\"\xE2\x82\xAC\")"},  // the euro sign
};

std::string storedRecord(const DemoServer& server, const std::string& dataSet, std::size_t index) {
  return server.records(dataSet).at(index).data;
}

// From the clear screen to the record view of the file's first listed record.
void openFirstRecord(Terminal& t, const std::string& file) {
  ASSERT_TRUE(t.type("RLNS"));
  ASSERT_TRUE(t.enter());
  ASSERT_TRUE(t.type(file));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.moveCursor(e2e::kFirstListRow, 10));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("CHARACTER/HEX RECORD VIEW")) << t.text();
}

// The key at (row, column), then ENTER: refused with the cursor on it, the record
// untouched. Then `replacement` typed over it is written there, and only there.
void refusedThenReplaced(Terminal& t, const TypedKey& key, int row, int column, int messageRow, char replacement,
                         const std::string& updatedText, const std::function<std::string()>& stored,
                         std::string& expected, std::size_t recordByte) {
  SCOPED_TRACE(key.name);
  ASSERT_TRUE(t.moveCursor(row, column));
  ASSERT_TRUE(t.run(key.action).ok);
  ASSERT_TRUE(t.enter());
  EXPECT_EQ(t.at(messageRow), kInvalidCharacter) << t.text();
  EXPECT_EQ(t.cursor(), row * 80 + column) << t.text();
  EXPECT_EQ(stored(), expected);

  ASSERT_TRUE(t.moveCursor(row, column));
  ASSERT_TRUE(t.type(std::string(1, replacement)));
  ASSERT_TRUE(t.enter());
  EXPECT_EQ(t.at(messageRow), "PRESS ENTER TO CONFIRM UPDATE") << t.text();
  ASSERT_TRUE(t.enter());
  EXPECT_EQ(t.at(messageRow), updatedText) << t.text();
  expected[recordByte] = replacement;
  EXPECT_EQ(stored(), expected);
}

TEST(TypedControls, TheRecordViewRefusesThemWhereTheyStandInBothOrganisations) {
  struct File {
    std::string name;
    std::string updatedText;
  };
  for (const File& file : {File{"CUSTMAST", "RECORD UPDATED"}, File{"ORDERLOG", "CONGRATULATIONS! YOU DID IT!"}}) {
    SCOPED_TRACE(file.name);
    DemoServer server;
    Terminal t(server);
    ASSERT_NO_FATAL_FAILURE(openFirstRecord(t, file.name));
    std::string expected = storedRecord(server, file.name, 0);
    const auto stored = [&] { return storedRecord(server, file.name, 0); };
    // Byte 10 of the first record line, past the key, in column 3 + 9.
    char replacement = 'Q';
    for (const TypedKey& key : kKeys)
      ASSERT_NO_FATAL_FAILURE(refusedThenReplaced(t, key, 5, 12, 21, replacement++, file.updatedText, stored,
                                                  expected, 9));
  }
}

// The screen cannot show the control again: where it stood the user now sees a blank, and
// a confirmation pending before is asked for anew.
TEST(TypedControls, AConfirmationPendingInTheRecordViewIsAskedForAgain) {
  DemoServer server;
  Terminal t(server);
  ASSERT_NO_FATAL_FAILURE(openFirstRecord(t, "ORDERLOG"));
  const std::string record = storedRecord(server, "ORDERLOG", 0);
  ASSERT_TRUE(t.enter());
  ASSERT_EQ(t.at(21), "PRESS ENTER TO CONFIRM UPDATE") << t.text();
  ASSERT_TRUE(t.moveCursor(5, 12));
  ASSERT_TRUE(t.run("FieldMark()").ok);
  ASSERT_TRUE(t.enter());
  EXPECT_EQ(t.at(21), kInvalidCharacter) << t.text();
  ASSERT_TRUE(t.enter());
  EXPECT_EQ(t.at(21), "PRESS ENTER TO CONFIRM UPDATE") << t.text();
  EXPECT_EQ(storedRecord(server, "ORDERLOG", 0), record);
}

TEST(TypedControls, AHexDigitLineOfTheRecordViewRefusesThemWhereTheyStand) {
  DemoServer server;
  Terminal t(server);
  ASSERT_NO_FATAL_FAILURE(openFirstRecord(t, "ORDERLOG"));
  ASSERT_TRUE(t.pf(2));
  const std::string record = storedRecord(server, "ORDERLOG", 0);
  for (const TypedKey& key : kKeys) {
    SCOPED_TRACE(key.name);
    // The high digit of byte 10.
    ASSERT_TRUE(t.moveCursor(6, 12));
    ASSERT_TRUE(t.run(key.action).ok);
    ASSERT_TRUE(t.enter());
    EXPECT_EQ(t.at(21), "INVALID HEX SYMBOL AT CURSOR POSITION") << t.text();
    EXPECT_EQ(t.cursor(), 6 * 80 + 12) << t.text();
    ASSERT_TRUE(t.pf(2));  // drops what was typed
    ASSERT_TRUE(t.pf(2));
  }
  EXPECT_EQ(storedRecord(server, "ORDERLOG", 0), record);
}

TEST(TypedControls, TheLayoutViewRefusesThemWhereTheyStand) {
  DemoServer server;
  Terminal t(server);
  ASSERT_NO_FATAL_FAILURE(openFirstRecord(t, "CUSTMAST"));
  ASSERT_TRUE(t.moveCursor(2, 13));
  ASSERT_TRUE(t.type("CUSTMAST"));
  ASSERT_TRUE(t.pf(1));
  // Field row 4: CUST-LAST-NAME, 20 characters from record byte 9; its value from column 49.
  constexpr int kRow = 5 + 3;
  ASSERT_NE(t.line(kRow).find("CUST-LAST-NAME"), std::string::npos) << t.text();
  std::string expected = storedRecord(server, "CUSTMAST", 0);
  const auto stored = [&] { return storedRecord(server, "CUSTMAST", 0); };
  char replacement = 'Q';
  // The value's third character: record byte 11.
  for (const TypedKey& key : kKeys)
    ASSERT_NO_FATAL_FAILURE(
        refusedThenReplaced(t, key, kRow, 49 + 2, 22, replacement++, "RECORD UPDATED", stored, expected, 10));
}

}  // namespace
