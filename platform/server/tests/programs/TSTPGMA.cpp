// Test program A: one behaviour per transaction id it runs under, each showing what it
// saw as one line of text, so that a test reads the screen to check the server.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "cics/api.h"
#include "eib_line.h"
#include "test_mapset.h"

namespace {

void show(cics::Api& cics, const std::string& text) {
  cics::raise(cics.sendText({.from = text, .length = static_cast<int>(text.size()), .erase = true}));
}

// TCNV: a conversation that counts its turns in a 3-byte COMMAREA, returned from a larger
// area so that only LENGTH bytes may travel.
void conversation(cics::Api& cics) {
  std::string area = "000XXXXXXX";
  const cics::Bytes received = cics.commarea();
  if (!received.empty()) area.replace(0, 3, std::string(received.data(), std::min<std::size_t>(received.size(), 3)));
  const int turn = std::stoi(area.substr(0, 3)) + 1;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", turn % 1000);
  area.replace(0, 3, digits);
  show(cics, "TURN " + std::string(digits) + " " + testing_programs::eibLine(cics));
  cics.returnTo({.transid = "TCNV", .commarea = area, .length = 3});
}

// TXCT: overwrites EIBAID, then transfers; nothing after a successful XCTL may run.
void transfer(cics::Api& cics) {
  cics.eib().eibaid = cics::aid::kPf5;
  static constexpr char kData[] = "FROMA";
  const cics::Resp r = cics.xctl({.program = "TSTPGMB ", .commarea = {kData, 5}, .length = 5});
  show(cics, "XCTL RETURNED " + std::to_string(cics::value(r)));
}

// TMIS: transfers and links to a program that is not installed, and goes on.
void missing(cics::Api& cics) {
  char area[4] = {'A', 'B', 'C', 'D'};
  const cics::Resp x = cics.xctl({.program = "NOSUCH", .commarea = {area, 4}, .length = 4});
  const cics::Resp l = cics.link({.program = "NOSUCH", .commarea = area, .length = 4});
  show(cics, "XCTL=" + std::to_string(cics::value(x)) + " LINK=" + std::to_string(cics::value(l)));
}

// TLNK: the linked program works on this program's storage.
void linkAndShow(cics::Api& cics) {
  char area[5] = {'L', 'I', 'N', 'K', '0'};
  cics::raise(cics.link({.program = "TSTPGMB", .commarea = area, .length = 5}));
  show(cics, "AFTER LINK DATA=" + std::string(area, 5) + " " + testing_programs::eibLine(cics));
}

// TABN: the first turn arms a conversation, the second raises a condition without RESP.
void abendOnSecondTurn(cics::Api& cics) {
  if (cics.commarea().empty()) {
    show(cics, "ARMED");
    cics.returnTo({.transid = "TABN", .commarea = {"X", 1}, .length = 1});
  }
  cics::raise(cics.write({.file = "ANYFILE", .from = {"R", 1}, .length = 1}));
  char into[8];
  int length = 8;
  cics::raise(cics.readq({.queue = "NOQUEUE", .into = into, .length = &length}));
  show(cics, "NOT ABENDED");
}

// TSTR: STARTs TPRT on the printer with data, then leaves a mark that the started task
// must already find: it runs only after this task has ended.
void startPrint(cics::Api& cics) {
  static constexpr char kData[] = "PRINT-DATA";
  const cics::Resp good = cics.start({.transid = "TPRT", .termid = "RPRN", .from = {kData, 10}, .length = 10});
  const cics::Resp badTerm = cics.start({.transid = "TPRT", .termid = "NONE", .from = {kData, 10}, .length = 10});
  const cics::Resp badTran = cics.start({.transid = "NONE", .termid = "RPRN", .from = {kData, 10}, .length = 10});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  int item = 0;
  cics::raise(cics.writeq({.queue = "STARTLOG", .from = {"A ENDING", 8}, .length = 8, .item = &item}));
  show(cics, "START=" + std::to_string(cics::value(good)) + " BADTERM=" + std::to_string(cics::value(badTerm)) +
                 " BADTRAN=" + std::to_string(cics::value(badTran)));
}

// A field of a received map as the echo line shows it: X'00' as '~', then its length.
std::string received(const bms::SymbolicMap& map, std::string_view field) {
  std::string data(map.text(field));
  for (char& c : data)
    if (c == '\0') c = '~';
  return data + "/" + std::to_string(map.length(field));
}

// TMAP: sends the test map; on each later key receives it, marks a typed NAME bright and
// echoes what came back.
void mapConversation(cics::Api& cics) {
  bms::SymbolicMap map(testing_programs::kTestMaps[0]);
  if (!cics.commarea().empty()) {
    const cics::Resp r = cics.receiveMap({.map = "TSTMAP", .mapset = "TSTMAPS", .into = map.bytes()});
    if (map.length("NAME") > 0) map.setAttribute("NAME", 'I');
    map.setText("ECHO", "RESP=" + std::to_string(cics::value(r)) + " NAME=" + received(map, "NAME") +
                            " COUNT=" + received(map, "COUNT"));
  }
  cics::raise(cics.sendMap({.map = "TSTMAP", .mapset = "TSTMAPS", .from = map.bytes(), .length = map.size(),
                            .cursor = bms::at(3, 10), .erase = true}));
  cics.returnTo({.transid = "TMAP", .commarea = {"M", 1}, .length = 1});
}

// TNMS, TNMP: sends a map whose mapset is not installed, or that its mapset does not hold,
// and goes on to wait for the next key as if the screen had gone out.
void sendMissingMap(cics::Api& cics, std::string_view map, std::string_view mapset) {
  bms::SymbolicMap symbolic(testing_programs::kTestMaps[0]);
  (void)cics.sendMap({.map = map, .mapset = mapset, .from = symbolic.bytes(), .length = symbolic.size(),
                      .erase = true});
  cics.returnTo({.transid = cics.eib().transactionId(), .commarea = {"M", 1}, .length = 1});
}

}  // namespace

RECLENS_PROGRAM(TSTPGMA) {
  const std::string_view transid = cics.eib().transactionId();
  if (transid == "TCNV") return conversation(cics);
  if (transid == "TXCT") return transfer(cics);
  if (transid == "TMIS") return missing(cics);
  if (transid == "TLNK") return linkAndShow(cics);
  if (transid == "TABN") return abendOnSecondTurn(cics);
  if (transid == "TSTR") return startPrint(cics);
  if (transid == "TMAP") return mapConversation(cics);
  if (transid == "TNMS") return sendMissingMap(cics, "TSTMAP", "NOMAPS");
  if (transid == "TNMP") return sendMissingMap(cics, "NOMAP", "TSTMAPS");
  show(cics, testing_programs::eibLine(cics));
}
