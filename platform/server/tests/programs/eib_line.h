// The EIB as one line of text, the way the test programs show it: CALEN, FN, AID, POS,
// terminal/transaction, EIBDATE, EIBTIME.
#pragma once

#include <cstdio>
#include <string>

#include "cics/api.h"

namespace testing_programs {

inline std::string eibLine(cics::Api& cics) {
  const cics::Eib& e = cics.eib();
  char line[128];
  std::snprintf(line, sizeof line, "CALEN=%d FN=%04X AID=%02X POS=%d %.4s/%.4s %07d %06d",
                e.eibcalen, e.eibfn, e.eibaid, e.eibcposn, e.eibtrmid.data(), e.eibtrnid.data(),
                static_cast<int>(e.eibdate), static_cast<int>(e.eibtime));
  return line;
}

}  // namespace testing_programs
