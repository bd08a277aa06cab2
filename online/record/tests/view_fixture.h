// What the record view's program tests share: a server with file control over data sets
// of both organisations and a control file, a terminal, stand-ins for the programs the view
// transfers to, and a starter that enters the view the way the record list does.
//
//     TEST_F(ViewTest, ...) {
//       world_.add("CUSTK", {record});
//       enterKeySequenced(key(record));
//       EXPECT_EQ(line(0), record.substr(0, 64));
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cics/eib.h"
#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "online/session_commarea.h"
#include "online/testing/handed_area.h"
#include "online/testing/stand_in.h"
#include "server/testing/scripted_terminal.h"

namespace recordview::testing {

using online::SessionCommarea;
namespace aid = cics::aid;

inline constexpr int kCommandRow = 2;
inline constexpr int kFirstLineRow = 5;  // from 0
inline constexpr int kMessageRow = 21;
inline constexpr int kConditionRow = 22;
inline constexpr int kCommandPosition = 173;

// A record of `length` bytes that starts with `key` and tells its positions apart: byte p
// (from 1) past the key is the letter 'a' + (p - 1) mod 26, upper case on every 64th byte.
std::string sampleRecord(std::string_view key, int length);

// How a stand-in was last entered.
struct Entry {
  std::string program;
  std::string area;  // as received
  std::uint8_t aid = 0;
};

class ViewTest : public ::testing::Test {
 protected:
  // The programs that stand in for the ones the view transfers to; the layout views among
  // them come back on their next key, with PF3, as the real ones do.
  explicit ViewTest(std::initializer_list<std::string_view> standIns = {"RLENS2", "RLENSD", "RLENS0", "RLENSA",
                                                                        "RLENS4", "RLENSF"});
  ~ViewTest() override;

  // CUSTK: key-sequenced, key 6 bytes at position 3, records up to 2000 bytes.
  // CUSTR: relative-record, records up to 2000 bytes.
  static constexpr std::string_view kKeyFile = "CUSTK";
  static constexpr std::string_view kRelativeFile = "CUSTR";

  // A layout in the control file: its service record and its first field record.
  void storeLayout(std::string_view name);

  // The area as the record list hands it to the view.
  online::SessionCommareaCopy keySequencedArea(char listDisplayMode = ' ', char sessionMode = 'F');
  online::SessionCommareaCopy relativeArea(char listDisplayMode = ' ', char sessionMode = 'F');

  // The record list's queue holds `items` locator items; the view is entered by XCTL, with
  // the list's PF1, on item `item` with `area`.
  void enter(const online::SessionCommareaCopy& area, const std::vector<std::string>& items, int item = 1,
             bool relative = false);
  void clearScreen();
  // The real record list entered by XCTL, as its selection screen does, with `area`.
  void enterList(const online::SessionCommareaCopy& area, bool relative);
  // One record of CUSTK (its key at position 3) / of CUSTR (at `rrn`), entered.
  void enterKeySequenced(std::string_view record, char listDisplayMode = ' ');
  void enterRelative(std::uint32_t rrn, std::string_view record, char listDisplayMode = ' ');
  // enterRelative at record number 4, or enterKeySequenced.
  void enterEither(bool relative, std::string_view record, char listDisplayMode = ' ');
  // A record of `length` bytes with the key "000010" at position 3.
  static std::string keyed(int length) { return sampleRecord("AB000010", length); }

  // ---- the screen
  std::string line(int k) const;   // data of record line k (from 0): 64 characters
  std::string label(int k) const;  // its label: 5 characters
  std::string message() const;     // trimmed
  std::string condition() const;   // trimmed
  std::string command() const;     // the command line, trimmed
  std::string header(int row, int column, int length) const;
  char lineAttribute(int k) const;  // attribute of record line k's data field
  bool commandBright() const;
  // Type on record line k (from 0) at record column j (from 0).
  void typeOnLine(int k, int column, std::string_view text);
  void commandKey(std::string_view text, std::uint8_t key);
  void pressOnLine(std::uint8_t key, int k, int column = 0);

  // ---- the world
  std::optional<std::string> storedKeySequenced(std::string_view key) const;
  std::optional<std::string> storedRelative(std::uint32_t rrn) const;
  void eraseKeySequenced(std::string_view key);
  int queueItems(std::string_view prefix);
  // How `program` (a stand-in) was last entered; fails the test when it was not.
  Entry entered(std::string_view program);

  std::unique_ptr<files::FileManager> manager_;
  server::testing::TestServer ts_;
  files::testing::FileWorld world_;
  online::testing::StandIns standIns_;
  server::testing::ScriptedTerminal t_;
  // A second terminal, for what two users do to one record.
  server::testing::ScriptedTerminal t2_;
  // The terminal the helpers above work on: t_ unless a test says otherwise.
  void use(server::testing::ScriptedTerminal& t) { active_ = &t; }
  server::testing::ScriptedTerminal& term() const { return *active_; }

 private:
  server::testing::ScriptedTerminal* active_ = &t_;
};

// Named apart from the maps' `field` namespaces.
inline std::string fieldOf(const std::string& area, const bytes::Field& f) { return online::testing::field(area, f); }
using online::testing::numberIn;  // -1: not a number
std::string packedRecordNumber(std::uint32_t rrn);

}  // namespace recordview::testing
