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

  std::vector<StandInEntry> entries() const;
  std::optional<StandInEntry> last() const;
};

// Defines `program` as a library that is not there: its LINK or XCTL answers PGMIDERR
// even once the real program is built.
void makeAbsent(server::Server& server, std::string_view program, const std::filesystem::path& workDirectory);

}  // namespace online::testing
