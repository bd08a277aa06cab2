// One run of RLNSLAY: check that the server answers, ask for the description file and the
// layout name, lay the description out, and replace the stored layout in RLFILE in one unit
// of work: delete its old records, write one field record per item and its service record,
// commit. A description that cannot be laid out is refused before anything changes; a
// refusal after the unit of work began backs it out, and the run says that nothing changed
// only once the server has answered. A run that stops on a failed call makes no closing
// call, so nothing of it is committed.
#pragma once

#include <iosfwd>

namespace rlnslay {

// The process return code: 0 for a layout stored, else the failed call's return code or
// one of the run's own codes (messages.h).
int runLayoutPreprocessor(std::istream& in, std::ostream& out);

}  // namespace rlnslay
