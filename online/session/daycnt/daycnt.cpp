// DAYCNT: LINKed by every screen program before it sends a screen (and by the print
// program for its page header) with a 17-byte DateCommarea; fills it from the task's date.
#include <algorithm>

#include "cics/api.h"
#include "day_count.h"

RECLENS_PROGRAM(DAYCNT) {
  const auto texts = daycnt::dateTexts(cics.eib().eibdate);
  auto area = cics.commarea();
  // A caller's area shorter than the 17 bytes is left alone rather than written past.
  if (texts && area.size() >= texts->size()) std::copy(texts->begin(), texts->end(), area.begin());
  cics.returnAtEnd({});
}
