// Test program B: the target of test program A's XCTL and LINK, and the STARTed print
// transaction TPRT.
#include <string>

#include "cics/api.h"
#include "eib_line.h"

namespace {

void show(cics::Api& cics, const std::string& text, bool print = false) {
  cics::raise(cics.sendText({.from = text, .length = static_cast<int>(text.size()), .erase = true, .print = print}));
}

std::string responseOf(cics::Resp r) { return std::to_string(cics::value(r)); }

// TPRT: prints how it was started, its data, and what the starting task left behind, then
// a second page.
void printStarted(cics::Api& cics) {
  char data[20] = {};
  int length = 20;
  const cics::Resp first = cics.retrieve({.into = data, .length = &length});
  int again = 20;
  const cics::Resp second = cics.retrieve({.into = data, .length = &again});
  char mark[8] = {};
  int markLength = 8;
  const cics::Resp log = cics.readq({.queue = "STARTLOG", .into = mark, .length = &markLength, .item = 1});
  show(cics, "B STARTCODE=" + cics.assignStartcode() + " RETRIEVE=" + responseOf(first) + " DATA=" +
                 std::string(data, static_cast<std::size_t>(length)) + " AGAIN=" + responseOf(second) +
                 " LOG=" + (log == cics::Resp::Normal ? std::string(mark, 8) : responseOf(log)),
       true);
  show(cics, "END OF REPORT", true);
}

}  // namespace

RECLENS_PROGRAM(TSTPGMB) {
  if (cics.eib().transactionId() == "TPRT") return printStarted(cics);
  cics::Bytes area = cics.commarea();
  if (area.size() == 5 && std::string(area.data(), 4) == "LINK") {
    area[4] = 'B';
    cics.returnTo({});
  }
  show(cics, "B DATA=" + std::string(area.data(), area.size()) + " " + testing_programs::eibLine(cics));
}
