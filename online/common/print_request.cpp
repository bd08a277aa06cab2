#include "online/print_request.h"

#include <algorithm>
#include <array>
#include <string>

namespace online {

PrintOutcome startPrint(cics::Api& cics, SessionCommareaCopy& commarea) {
  // The print program may write into a LINK's area; the probe hands it a copy, so that it
  // cannot change the caller's.
  std::array<char, SessionCommarea::kPrintProbeLength> probe;
  std::ranges::copy(commarea.front(SessionCommarea::kPrintProbeLength), probe.begin());
  const cics::Resp linked = cics.link({.program = kPrintProgram, .commarea = probe, .length = SessionCommarea::kPrintProbeLength});
  if (linked != cics::Resp::Normal) return {PrintOutcome::Step::ProbeFailed, linked};

  commarea.setText(SessionCommarea::kPrintTerminal, cics.eib().terminalId());
  const cics::Resp started = cics.start({.transid = kPrintTransaction, .termid = kPrinterTerminal,
                                         .from = commarea.bytes(), .length = SessionCommarea::kLength,
                                         .interval = 0});
  return {started == cics::Resp::Normal ? PrintOutcome::Step::Started : PrintOutcome::Step::StartFailed, started};
}

}  // namespace online
