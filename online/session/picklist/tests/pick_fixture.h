// What the pick-list program tests share: a server with a file table and a control file,
// stand-ins for the programs the lists transfer to, a terminal, and a way to read the
// pick-list screen.
//
//     class FileList : public picklist::testing::PickListTest {
//      protected:
//       FileList() : PickListTest({"RLENS1", "RLENSC"}) {}
//     };
//     TEST_F(FileList, ...) {
//       defineFile({.name = "CUSTK", .keyLength = 6, .maxRecordLength = 80});
//       ready();
//       fromMenu("", cics::aid::kPf1);
//       EXPECT_EQ(line(1).substr(0, 8), "CUSTK   ");
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <initializer_list>
#include <string>
#include <string_view>

#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "online/testing/stand_in.h"
#include "server/testing/scripted_terminal.h"

namespace picklist::testing {

class PickListTest : public ::testing::Test {
 protected:
  // The programs that stand in for the ones the program under test transfers to.
  explicit PickListTest(std::initializer_list<std::string_view> standIns);
  ~PickListTest() override;

  // ---- the world, before ready() ----
  void defineFile(files::FileDefinition definition) { world_.define(std::move(definition)); }
  // A layout's service record and, unless firstDataName is empty, its first field record.
  void storeLayout(std::string_view name, std::string_view firstDataName);
  // Installs what the file table holds now.
  void ready();

  // ---- the terminal ----
  // RLNS on a clear screen, the name typed into the menu's name field and the key pressed.
  void fromMenu(std::string_view name, std::uint8_t key);
  void run(std::string_view transid);
  void press(std::uint8_t key) { t_.press(key); }
  // The key with the cursor on list line n (from 1), or on the command field (n = 0).
  void pressOnLine(std::uint8_t key, int n);
  void command(std::string_view text);  // typed into the command field

  // ---- the screen ----
  std::string line(int n) const;   // list line n (from 1), 79 characters
  std::string name(int n) const;   // its first 8 characters, trimmed
  bool bright(int n) const;        // whether line n shows bright
  std::string message() const;     // message line, trimmed
  std::string message2() const;    // second message line, trimmed
  bool commandBright() const;     // the command field shown as in error
  std::string title() const;
  std::string total() const;       // the 4-character counters
  std::string first() const;
  std::string last() const;
  std::string screenLine(int row) const { return t_.line(row); }
  int cursor() const { return t_.cursor(); }
  std::string firstNames(int count) const;  // names of lines 1..count, blank-separated

  std::size_t queueItems(std::string_view prefix) { return static_cast<std::size_t>(ts_.server().tempStorage().itemCount(std::string(prefix) + t_.id())); }

  std::unique_ptr<files::FileManager> manager_;
  server::testing::TestServer ts_;
  files::testing::FileWorld world_;
  online::testing::StandIns standIns_;
  server::testing::ScriptedTerminal t_;
};

// Names NAME01 ... for the lists of many entries.
std::string numberedName(std::string_view prefix, int n);

}  // namespace picklist::testing
