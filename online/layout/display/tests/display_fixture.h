// What the layout display's program tests share: a server with file control over a control
// file holding layouts stored from record descriptions as the preprocessor stores them, a
// terminal, and the ways into the display: the menu's PF2 and the layout pick list's PF1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cics/eib.h"
#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "server/testing/scripted_terminal.h"

namespace layoutdisplay::testing {

namespace aid = cics::aid;

inline constexpr int kFirstDetailRow = 5;  // from 0
inline constexpr int kCommandRow = 3;
inline constexpr int kCommandColumn = 13;

class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest();
  ~DisplayTest() override;

  // A key-sequenced user file whose records a print shows: key 6 bytes at position 1.
  static constexpr std::string_view kUserFile = "CUSTK";
  static constexpr std::string_view kRelativeFile = "CUSTR";

  // Stores the layout `name` from record-description entries (one entry a string, such as
  // "05 CUST-NAME PIC X(20)."), with its service record unless told otherwise.
  void storeLayout(std::string_view name, const std::vector<std::string>& entries, bool withService = true);
  // A service record only: the layout is listed, but has no field to show.
  void storeServiceOnly(std::string_view name, int fieldCount);
  void eraseServiceRecord(std::string_view name);
  // "01 F01." and "05 Fnn PIC X(2)." for nn = 02 to `fields`: field n is named Fnn.
  static std::vector<std::string> numberedFields(int fields);

  // The menu, with `name` typed and PF2.
  void fromMenu(std::string_view name);
  // The layout pick list of every stored layout, and PF1 on the line of `name`.
  void fromPickList(std::string_view name);

  std::string detail(int k) const;    // detail line k (from 1): 79 characters
  std::string nameOn(int k) const;    // the level and name part of detail line k, trimmed
  std::string message() const;        // trimmed
  std::string condition() const;      // trimmed
  std::string command() const;        // trimmed
  void pressOnLine(std::uint8_t key, int k);  // with the cursor on detail line k (0: the header)
  void commandKey(std::string_view text, std::uint8_t key, int k = 0);

  std::unique_ptr<files::FileManager> manager_;
  server::testing::TestServer ts_;
  files::testing::FileWorld world_;
  server::testing::ScriptedTerminal t_;
};

}  // namespace layoutdisplay::testing
