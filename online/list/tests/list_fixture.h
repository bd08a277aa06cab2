// What the record list's program tests share: a server with file control over a work
// directory of data sets, a terminal, stand-ins for the programs the list transfers to,
// and a starter that enters the list the way the selection screens do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cics/eib.h"
#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "online/session_commarea.h"
#include "online/testing/handed_area.h"
#include "online/testing/stand_in.h"
#include "server/testing/scripted_terminal.h"

namespace recordlist::testing {

using online::SessionCommarea;
namespace aid = cics::aid;

inline constexpr int kFirstListRow = 5;  // from 0
inline constexpr int kMessageRow = 21;
inline constexpr int kStatusRow = 22;

// Records of a test file: record n (from 1) is "<key>NAME-n" padded with its own filler,
// key = n * 10 in keyLength digits; every seventh record is longer than the window.
std::vector<std::string> sampleRecords(int count, int keyLength = 6);

// How the stand-in record view was last entered: the item it read from the queue.
struct ViewEntry {
  std::string program;
  std::string item;
  std::string area;
};

class ListTest : public ::testing::Test {
 protected:
  ListTest();
  ~ListTest() override;

  // CUSTK: key-sequenced, key 6 bytes at 1, records up to 100 bytes.
  // CUSTR: relative-record, records of up to 40 bytes.
  // KEY2: key-sequenced, key 2 bytes at 1, records up to 20 bytes (keySequencedArea's key
  // figures are CUSTK's).
  void defineFiles();

  // A SessionCommarea as a selection screen hands it to the list.
  online::SessionCommareaCopy keySequencedArea(std::string_view file = "CUSTK");
  online::SessionCommareaCopy relativeArea(std::string_view file = "CUSTR");
  static void setCondition(online::SessionCommareaCopy& area, int n, char type, std::string_view value,
                           int start, std::string_view op, std::string_view connector = "AND");

  // Enters RLENS2 (or RLENSD) by XCTL with `area`, as the selection screen's PF1 does.
  void enterList(const online::SessionCommareaCopy& area, bool relative = false);

  // The data of list line k (from 0), the figure beside it, the message and status lines.
  std::string listLine(int k) const;
  std::string figure(int k) const;
  std::string message() const;
  std::string status() const;
  std::string header(int row, int column, int length) const;
  int queueItems();
  std::string queueItem(int n);
  void pressAt(std::uint8_t key, int row, int column = 10) { t_.press(key, row, column); }
  // Stand-ins for RLENS3 / RLENSE: they show "RECORD VIEW ITEM <n>" and go back to the
  // list with PF3 on the next key (CLEAR ends them).
  void withRecordViews();
  ViewEntry lastView();
  // The area the stand-in `program` was last entered with.
  std::string enteredArea(std::string_view program);

  std::unique_ptr<files::FileManager> manager_;
  server::testing::TestServer ts_;
  files::testing::FileWorld world_;
  online::testing::StandIns standIns_;
  server::testing::ScriptedTerminal t_;
};

// Named apart from the maps' `field` namespaces.
inline std::string fieldOf(const std::string& area, const bytes::Field& f) { return online::testing::field(area, f); }
using online::testing::numberIn;  // -1: not a number

}  // namespace recordlist::testing
