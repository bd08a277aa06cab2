// RLENS5: the print of a stored layout, alone or with the values of one record, on the
// printer terminal the print was started at (transaction RL05). A LINK with the 15-byte
// probe area only tells that the program is there.
#pragma once

#include "cics/api.h"

namespace print {

void printMain(cics::Api& cics);

}  // namespace print
