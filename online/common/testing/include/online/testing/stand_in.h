// Programs that stand in, in a program test, for the programs a program under test
// transfers to: each records how it was entered and answers with the text
// "<NAME> ENTERED", so the test can read both.
//
//     StandIns standIns(ts.server(), {"RLENSA", "RLENS1"});
//     ... t.press(cics::aid::kPf1);
//     EXPECT_EQ(standIns.last()->program, "RLENSA");
//
// The stand-ins are defined in the server's program table under those names, so they win
// over any library of that name in the program directory. One StandIns at a time.
//
// A stand-in that is to come back (standIns.goBack("RLENS1", "RL01", "RLENSA")) keeps its
// conversation and transfers back on the next key.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/server.h"

namespace online::testing {

struct StandInEntry {
  std::string program;
  std::string commarea;  // EIBCALEN bytes as received
  std::uint8_t aid = 0;
  std::uint16_t fn = 0;  // EIBFN at entry: XCTL after a transfer
};

class StandIns {
 public:
  static constexpr std::size_t kMaxStandIns = 16;

  StandIns(server::Server& server, std::initializer_list<std::string_view> programs);
  ~StandIns();
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  // Makes `program` a stand-in that goes back one level: entered by XCTL it records the
  // entry, shows its text and keeps the conversation under `transid` with the area it
  // received; the next key transfers to `backTo` by XCTL with that area and that key, as
  // a selection screen's PF3 does. Its transaction id is defined for it.
  void goBack(std::string_view program, std::string_view transid, std::string_view backTo);

  std::vector<StandInEntry> entries() const;
  std::optional<StandInEntry> last() const;

 private:
  server::Server& server_;
};

// Defines `program` as a library that is not there: its LINK or XCTL answers PGMIDERR
// even once the real program is built.
void makeAbsent(server::Server& server, std::string_view program, const std::filesystem::path& workDirectory);

}  // namespace online::testing
