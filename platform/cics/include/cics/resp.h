// Responses of the command interface, as the programs test them.
#pragma once

#include <cstdint>
#include <string_view>

namespace cics {

// Values the programs compare EIBRESP with. All stay below 100 so that a program can
// keep one in a three-digit packed field.
enum class Resp : std::int32_t {
  Normal = 0,
  TermIdErr = 11,
  DsIdErr = 12,
  NotFnd = 13,
  DupRec = 14,
  DupKey = 15,
  InvReq = 16,
  IoErr = 17,
  NoSpace = 18,
  NotOpen = 19,
  EndFile = 20,
  Illogic = 21,
  LengErr = 22,
  ItemErr = 26,
  PgmIdErr = 27,
  TransIdErr = 28,
  MapFail = 36,
  QIdErr = 44,
  NotAuth = 70,
  Disabled = 84,
};

constexpr std::int32_t value(Resp r) { return static_cast<std::int32_t>(r); }

// The condition's name as the server reports it (e.g. "NOTFND"); "UNKNOWN" otherwise.
std::string_view conditionName(Resp r);

}  // namespace cics
