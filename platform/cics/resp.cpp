/*
 * Turns responses into condition names and exceptions, and PF key numbers into attention
 * identifiers.
 */
#include "cics/resp.h"

#include <string>

#include "cics/api.h"

namespace cics {

std::string_view conditionName(Resp r) {
  switch (r) {
    case Resp::Normal: return "NORMAL";
    case Resp::TermIdErr: return "TERMIDERR";
    case Resp::DsIdErr: return "DSIDERR";
    case Resp::NotFnd: return "NOTFND";
    case Resp::DupRec: return "DUPREC";
    case Resp::DupKey: return "DUPKEY";
    case Resp::InvReq: return "INVREQ";
    case Resp::IoErr: return "IOERR";
    case Resp::NoSpace: return "NOSPACE";
    case Resp::NotOpen: return "NOTOPEN";
    case Resp::EndFile: return "ENDFILE";
    case Resp::Illogic: return "ILLOGIC";
    case Resp::LengErr: return "LENGERR";
    case Resp::ItemErr: return "ITEMERR";
    case Resp::PgmIdErr: return "PGMIDERR";
    case Resp::TransIdErr: return "TRANSIDERR";
    case Resp::MapFail: return "MAPFAIL";
    case Resp::QIdErr: return "QIDERR";
    case Resp::NotAuth: return "NOTAUTH";
    case Resp::Disabled: return "DISABLED";
  }
  // Reached only by a number outside the enumeration that was cast to Resp; without a default
  // label the compiler can warn about a missing enumerator.
  return "UNKNOWN";
}

// The base's text is for handlers that see only std::exception: NotFnd gives "condition NOTFND".
Condition::Condition(Resp r)
    : std::runtime_error("condition " + std::string(conditionName(r))), resp_(r) {}

void raise(Resp r) {
  if (r != Resp::Normal) throw Condition(r);
}

namespace aid {
std::uint8_t pf(int n) {
  // The identifiers are not consecutive (PF9 is 0xF9, PF10 is 0x7A), so a table is needed rather
  // than arithmetic; n outside 1 to 24 gives kNone.
  static constexpr std::uint8_t kPf[] = {kPf1,  kPf2,  kPf3,  kPf4,  kPf5,  kPf6,  kPf7,  kPf8,
                                         kPf9,  kPf10, kPf11, kPf12, kPf13, kPf14, kPf15, kPf16,
                                         kPf17, kPf18, kPf19, kPf20, kPf21, kPf22, kPf23, kPf24};
  return (n >= 1 && n <= 24) ? kPf[n - 1] : kNone;
}
}  // namespace aid

}  // namespace cics
