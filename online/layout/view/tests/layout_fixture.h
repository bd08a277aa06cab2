// What the layout record view's program tests share: a server with file control over a
// key-sequenced and a relative-record data set and a control file that stores layouts, a
// terminal, stand-ins for the programs the view transfers to, and a starter that enters
// the view by XCTL the way the record view and the layout pick list do.
//
//     TEST_F(LayoutViewTest, ...) {
//       storeLayout("CUSTLAY", {{.name = "CUST-ID", .type = "CH", .length = 6, .start = 3}});
//       enterKeySequenced(record);
//       EXPECT_EQ(value(0), ...);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "cics/eib.h"
#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "online/session_commarea.h"
#include "online/testing/handed_area.h"
#include "online/testing/stand_in.h"
#include "server/testing/scripted_terminal.h"

namespace layoutview::testing {

using online::SessionCommarea;
namespace aid = cics::aid;

inline constexpr int kCommandPosition = 173;
inline constexpr int kFirstRowScreenRow = 5;
inline constexpr int kConditionRow = 21;
inline constexpr int kMessageRow = 22;

// One field record of a stored layout.
struct FieldSpec {
  std::string level = "05";
  std::string name;
  std::string type = "CH";
  int length = 1;
  int start = 1;
  int decimals = 0;
  int integers = 0;
  std::string sign = " ";
  int occurrence = 0;
};

class LayoutViewTest : public ::testing::Test {
 protected:
  // The programs the view goes to stand in, unless the test runs them for real.
  explicit LayoutViewTest(std::initializer_list<std::string_view> standIns = {"RLENS3", "RLENSE", "RLENS0",
                                                                               "RLENSA"});
  ~LayoutViewTest() override;

  // CUSTK: key-sequenced, key 6 bytes at position 3, records up to 2000 bytes.
  // CUSTR: relative-record, records up to 2000 bytes.
  static constexpr std::string_view kKeyFile = "CUSTK";
  static constexpr std::string_view kRelativeFile = "CUSTR";

  // The layout's field records, numbered from 1 (or by `sequenceNumbers`), and its service
  // record (unless `withServiceRecord` is false).
  void storeLayout(std::string_view name, const std::vector<FieldSpec>& fields,
                   std::vector<int> sequenceNumbers = {}, bool withServiceRecord = true);
  // A layout of `count` one-byte character fields F0001, F0002, ... at positions 1, 2, ...
  void storeNumberedLayout(std::string_view name, int count);

  online::SessionCommareaCopy keySequencedArea(std::string_view record, std::string_view layout,
                                               char displayMode = ' ');
  online::SessionCommareaCopy relativeArea(std::string_view record, std::string_view layout,
                                           char displayMode = ' ');
  // Enters `program` by XCTL with `area` and the attention key `key`; the record list's
  // queue holds `items`, the area names item 1.
  void enter(std::string_view program, const online::SessionCommareaCopy& area,
             const std::vector<std::string>& items, std::uint8_t key = aid::kPf1);
  // One record of CUSTK (its key at position 3) / of CUSTR (at `rrn`), entered.
  void enterKeySequenced(std::string_view record, std::string_view layout = "CUSTLAY", char displayMode = ' ');
  void enterRelative(std::uint32_t rrn, std::string_view record, std::string_view layout = "CUSTLAY",
                     char displayMode = ' ');

  // ---- the screen (rows from 0)
  std::string description(int row) const;  // 47 characters
  std::string value(int row) const;        // 31 characters
  char valueAttribute(int row) const;
  std::string message() const;             // trimmed
  std::string condition() const;           // trimmed
  std::string header(int row, int column, int length) const;
  // Overtypes the value from `column` to its end: the text, then blanks.
  void typeValue(int row, std::string_view text, int column = 0);
  void command(std::string_view text);
  void pressOnRow(std::uint8_t key, int row);
  // The sequence numbers shown, as the first description's name and the last filled one's.
  std::string firstName() const;
  std::string lastName() const;

  // ---- the world
  std::optional<std::string> storedKeySequenced(std::string_view key) const;
  std::optional<std::string> storedRelative(std::uint32_t rrn) const;
  int queueItems(std::string_view prefix);
  // How `program` (a stand-in) was last entered; fails the test when it was not.
  online::testing::StandInEntry entered(std::string_view program);
  std::vector<std::string> printRequests() const;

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
std::string packedRecordNumber(std::uint32_t rrn);
std::string trimmed(std::string text);

}  // namespace layoutview::testing
