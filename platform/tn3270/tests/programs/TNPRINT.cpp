// Test program TNPRINT (transaction TNP1, STARTed on RPRN): a message line, then pages of
// 66 lines sent as three maps of 22 lines each, as the print transaction sends them.
#include <string>

#include "cics/api.h"
#include "tn_mapset.h"

RECLENS_PROGRAM(TNPRINT) {
  using namespace tn3270_tests;
  char data[40] = {};
  int length = sizeof data;
  cics::raise(cics.retrieve({.into = data, .length = &length}));
  const std::string heading = "PRINT OF " + std::string(data, static_cast<std::size_t>(length));
  cics::raise(cics.sendText({.from = heading, .length = static_cast<int>(heading.size()),
                             .erase = true, .print = true}));
  bms::SymbolicMap map(kPage);
  for (int page = 1; page <= kPrintPages; ++page) {
    for (int chunk = 0; chunk < 3; ++chunk) {
      map.clear();
      for (int row = 0; row < kPrintLines; ++row) {
        const int line = chunk * kPrintLines + row + 1;
        if (line % 5 == 0) continue;  // blank lines must keep their place on the page
        map.setText(kLineNames[static_cast<std::size_t>(row)],
                    "PAGE " + std::to_string(page) + " LINE " + std::to_string(line) + " " +
                        std::string(100, '-') + " END");
      }
      cics::raise(cics.sendMap({.map = kPage.name, .mapset = "TNMAPS", .from = map.bytes(),
                                .length = map.size(), .erase = true, .print = true}));
    }
  }
  cics.returnTo({});
}
