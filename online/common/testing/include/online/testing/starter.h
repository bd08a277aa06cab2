// A starter: the program a program test enters the program under test through, by XCTL
// with a prepared area and the key its caller would have seen, the way the caller does.
//
//     defineStarter(ts.server(), {.program = "LSTARTER", .transid = "LTST", .abendCode = "LSTX"});
//     prepareStart("RLENS2", area.bytes(), cics::aid::kPf1);
//     t.type("LTST");
//     t.press(cics::aid::kEnter);
//
// The starter's program entry is a plain function, so there is one starter at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "server/server.h"

namespace online::testing {

struct StarterDefinition {
  std::string_view program;
  std::string_view transid;
  std::string_view abendCode;  // the task's end when the transfer fails
};

void defineStarter(server::Server& server, const StarterDefinition& definition);

// What the next start does: XCTL to `program` with `area`, `aid` in the EIB.
void prepareStart(std::string_view program, std::span<const char> area, std::uint8_t aid);

}  // namespace online::testing
