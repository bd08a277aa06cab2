// One run of RLNSLAY: check that the server answers, ask for the description file and the
// layout name, and replace the stored layout in RLFILE in one unit of work: delete its old
// records, write one field record per item and its service record, commit. A run that
// stops on a failure makes no closing call, so nothing of it is committed.
#pragma once

#include <iosfwd>

namespace rlnslay {

// The process return code: 0 for a layout stored, else the failed call's return code or
// one of the run's own codes (messages.h).
int runLayoutPreprocessor(std::istream& in, std::ostream& out);

}  // namespace rlnslay
