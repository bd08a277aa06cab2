// StartPrint: a print asked for by an online program. The print program RLENS5 runs as
// transaction RL05 on the printer terminal RPRN; the requesting terminal keeps its
// conversation and reports the outcome on its own screen.
//
// PrintProbe: a LINK to RLENS5 with the first 15 bytes of the SessionCommarea, which the
// print program answers at once; NORMAL only tells that it is installed. PrintRequest: the
// START data, the caller's whole SessionCommarea with printTerminal set; layoutName,
// recordItem and printKind (blank: the layout alone) say what is printed.
#pragma once

#include <string_view>

#include "cics/api.h"
#include "online/session_commarea.h"

namespace online {

inline constexpr std::string_view kPrintProgram = "RLENS5";
inline constexpr std::string_view kPrintTransaction = "RL05";
inline constexpr std::string_view kPrinterTerminal = "RPRN";

inline constexpr std::string_view kPrintStartedText = "PRINT STARTED";

struct PrintOutcome {
  enum class Step { Started, ProbeFailed, StartFailed };
  Step step;
  cics::Resp resp;  // of the LINK when the probe failed, of the START otherwise
};

// Probes, and only when the probe answers NORMAL sets printTerminal (EIBTRMID and 4
// blanks) and starts the print at once. A failed probe leaves the area as it was.
PrintOutcome startPrint(cics::Api& cics, SessionCommareaCopy& commarea);

}  // namespace online
