// Test program TNFORM (transaction TNF1): a form in pseudo-conversational style. ENTER
// greets what was typed, PF5 starts a print on RPRN, PF3 says goodbye and ends the
// conversation; any other key is named on the message line with the cursor position.
#include <cstdio>
#include <string>

#include "cics/api.h"
#include "tn_mapset.h"

namespace {

using tn3270_tests::kForm;

std::string trimmed(std::string_view s) {
  const std::size_t end = s.find_last_not_of(std::string_view(" \0", 2));
  return std::string(s.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

void sendForm(cics::Api& cics, bms::SymbolicMap& map) {
  cics::raise(cics.sendMap({.map = kForm.name, .mapset = "TNMAPS", .from = map.bytes(),
                            .length = map.size(), .cursorSymbolic = true, .erase = true}));
  cics.returnTo({.transid = "TNF1", .commarea = {"F", 1}, .length = 1});
}

}  // namespace

RECLENS_PROGRAM(TNFORM) {
  bms::SymbolicMap map(kForm);
  const std::uint8_t aid = cics.eib().eibaid;
  if (cics.commarea().empty()) {
    map.setCursor("NAME");
    sendForm(cics, map);
  }
  if (aid == cics::aid::kPf3) {
    const std::string bye = "GOODBYE";
    cics::raise(cics.sendText({.from = bye, .length = static_cast<int>(bye.size()), .erase = true,
                               .freekb = true}));
    cics.returnTo({});
  }
  if (aid == cics::aid::kEnter) {
    const cics::Resp r = cics.receiveMap({.map = kForm.name, .mapset = "TNMAPS", .into = map.bytes()});
    if (r == cics::Resp::MapFail)
      map.setText("MSG", "NOTHING TYPED");
    else
      map.setText("MSG", "HELLO " + trimmed(map.text("NAME")) + " FROM " + trimmed(map.text("CITY")));
    map.setCursor("CITY");
  } else if (aid == cics::aid::kPf5) {
    const std::string_view data = tn3270_tests::kPrintData;
    const cics::Resp r = cics.start({.transid = "TNP1", .termid = "RPRN", .from = {data.data(), data.size()},
                                     .length = static_cast<int>(data.size())});
    map.setText("MSG", "PRINT STARTED RESP=" + std::to_string(cics::value(r)));
    map.setCursor("NAME");
  } else {
    char message[40];
    std::snprintf(message, sizeof message, "KEY %02X CURSOR %d", aid, cics.eib().eibcposn);
    map.setText("MSG", message);
    map.setCursor("NAME");
  }
  sendForm(cics, map);
}
