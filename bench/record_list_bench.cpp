// The record list's fill over a key-sequenced data set of a million records with the read
// limit 99999, against the plain SQLite loop of plain_scan.h over the same records, in
// pairs, round after round. The loop is what a careful engineer writes for the same work
// straight on SQLite: one connection opened once and kept open, read-only, without
// SQLite's connection mutex and with the page cache and the file mapping of file
// control's readers; one statement prepared once, stepped in key order and reset for the
// next round; each record's key and data copied out, and the record tested against the
// same condition as the list's (its bytes at the condition's position equal to the value):
//   - a condition no record meets: one task (PF1 from the selection screen) reads and
//     tests 99999 records and goes back to the selection screen; the loop reads and
//     tests the same 99999;
//   - a condition one record in a thousand meets: PF1, then PF8 to the end of the file
//     (paging on extends the list past the read limit), every task reading on where the
//     last page ended, all the records in all; the loop reads and tests them all at once.
// Prints each round's time and ratio (loop time / list time) and the median ratio. The
// target: at least 0.8.
//
//   record_list_bench [records] [rounds] [scenario: 1 or 2, default both]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "online/session_commarea.h"
#include "server/testing/scripted_terminal.h"
#include "plain_scan.h"

namespace {

using Clock = std::chrono::steady_clock;
using online::SessionCommarea;

constexpr int kKeyLength = 10;
constexpr int kRecordLength = 100;
constexpr long kReadLimit = 99999;
constexpr int kMarkPosition = 41;  // where the records that qualify carry their mark
constexpr std::string_view kMark = "LAST";
constexpr long kMarkedEvery = 1000;
// What the list shows once it can go no further.
constexpr std::string_view kEndTexts[] = {"** LIMIT OF RECORDS TO BE READ REACHED **", "END OF FILE",
                                          "NO MORE RECORDS"};

std::string recordOf(long i) {
  char key[24];
  std::snprintf(key, sizeof key, "%010ld", i);
  std::string r(key);
  r.resize(kRecordLength, static_cast<char>('a' + i % 26));
  if (i % kMarkedEvery == kMarkedEvery - 1) r.replace(kMarkPosition - 1, kMark.size(), kMark);
  return r;
}

std::string terminalId(int n) {
  char id[8];
  std::snprintf(id, sizeof id, "W%03d", n % 1000);
  return id;
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

volatile long matchSink = 0;

// The plain loop: the first `most` records, each copied out with its key and tested.
double plainLoop(bench::PlainScan& scan, std::string_view value, long most) {
  long matches = 0;
  const auto start = Clock::now();
  scan.scan(most, [&](const char*, const char* data, std::size_t length) {
    if (length >= kMarkPosition - 1 + value.size() && std::memcmp(data + kMarkPosition - 1, value.data(), value.size()) == 0)
      ++matches;
  });
  const double elapsed = seconds(start);
  matchSink = matchSink + matches;
  return elapsed;
}

std::string listArea;
void enterList(cics::Api& cics) {
  cics.eib().eibaid = cics::aid::kPf1;
  (void)cics.xctl({.program = "RLENS2", .commarea = listArea, .length = SessionCommarea::kLength});
  cics.abend("BNCH");
}

void prepareArea(std::string_view value) {
  online::SessionCommareaCopy area;
  area.setText(SessionCommarea::kScreenTag, "RLMAPM2 ");
  area.setText(SessionCommarea::kFileName, "BENCHK");
  area.setText(SessionCommarea::kReadLimit, std::to_string(kReadLimit));
  area.setText(SessionCommarea::kKeyLength, "010");
  area.setText(SessionCommarea::kKeyPosition, "00001");
  area.setText(SessionCommarea::kMaxRecordLength, "00100");
  area.setNumber(SessionCommarea::kReturnReason, 0);
  area.setFlag(SessionCommarea::kConditionType[0], 'C');
  area.setText(SessionCommarea::kConditionLength[0], "0000" + std::to_string(value.size()));
  area.setText(SessionCommarea::kConditionValue[0], value);
  area.setText(SessionCommarea::kConditionStart[0], std::to_string(100000 + kMarkPosition).substr(1));
  area.setText(SessionCommarea::kConditionOperator[0], "EQ");
  listArea.assign(area.bytes().begin(), area.bytes().end());
}

struct Walk {
  double seconds = 0;
  int tasks = 0;
  bool ended = false;  // the list said it can go no further
};

// The list's tasks at a terminal of their own: PF1 from the selection screen, then PF8
// while the list goes on.
Walk listWalk(server::testing::TestServer& ts, const std::string& terminalId, bool pageToTheEnd) {
  server::testing::ScriptedTerminal terminal(ts.server(), terminalId);
  terminal.clear();
  terminal.type("BNCH");
  Walk w;
  const auto start = Clock::now();
  terminal.press(cics::aid::kEnter);
  ++w.tasks;
  // Each line is read from the test terminal's screen once: reading it builds the line
  // afresh, work of the test terminal and not of the list, which the times include.
  auto ended = [&] {
    for (int row = 5; row < 24; ++row) {
      const std::string line = terminal.line(row);
      for (std::string_view text : kEndTexts)
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  while (pageToTheEnd && !(w.ended = ended()) && w.tasks < 5000) {
    terminal.press(cics::aid::kPf8);
    ++w.tasks;
  }
  w.seconds = seconds(start);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const int only = argc > 3 ? std::atoi(argv[3]) : 0;
  std::unique_ptr<files::FileManager> manager;
  server::testing::TestServer ts([&] { return std::make_unique<files::TaskFiles>(*manager); });
  files::testing::FileWorld world(ts.workDirectory());
  world.define({.name = "BENCHK", .keyPosition = 1, .keyLength = kKeyLength, .maxRecordLength = kRecordLength});
  const auto loadStart = Clock::now();
  std::vector<std::string> batch;
  for (long i = 0; i < records; ++i) {
    batch.push_back(recordOf(i));
    if (batch.size() == 100000 || i + 1 == records) {
      world.add("BENCHK", batch);
      batch.clear();
    }
  }
  std::printf("loaded %ld records of %d bytes in %.1f s\n", records, kRecordLength, seconds(loadStart));
  manager = std::make_unique<files::FileManager>(world.options());
  bench::PlainScan scan(world.hostPath("BENCHK"), kKeyLength, kRecordLength);
  ts.server().defineProgram("BNCHSTRT", &enterList);
  ts.server().defineTransaction("BNCH", "BNCHSTRT");

  struct Scenario {
    const char* what;
    std::string_view value;
    bool pageToTheEnd;
    long recordsWalked;
  };
  const Scenario scenarios[] = {{"no record meets the condition, PF1", "NONE", false, kReadLimit},
                                {"one record in 1000 meets it, PF1 + PF8 to the end", kMark, true, records}};
  int terminalNumber = 0;
  for (const Scenario& s : scenarios) {
    if (only != 0 && &s != &scenarios[only - 1]) continue;
    prepareArea(s.value);
    std::printf("%s:\n", s.what);
    (void)listWalk(ts, terminalId(++terminalNumber), s.pageToTheEnd);  // loads the programs, warms the cache
    (void)plainLoop(scan, s.value, s.recordsWalked);
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
      const std::string id = terminalId(++terminalNumber);
      Walk list;
      double loop = 0;
      if (round % 2) {
        list = listWalk(ts, id, s.pageToTheEnd);
        loop = plainLoop(scan, s.value, s.recordsWalked);
      } else {
        loop = plainLoop(scan, s.value, s.recordsWalked);
        list = listWalk(ts, id, s.pageToTheEnd);
      }
      ratios.push_back(loop / list.seconds);
      std::printf("  round %d: list %.4f s in %d tasks%s, plain loop %.4f s, ratio %.3f\n", round, list.seconds,
                  list.tasks, s.pageToTheEnd && !list.ended ? " (the end never showed)" : "", loop,
                  loop / list.seconds);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("  median ratio plain loop / list: %.3f over %d rounds (target: at least 0.8)\n",
                ratios[ratios.size() / 2], rounds);
  }
  return 0;
}
