// One task of the record list building its first page over a key-sequenced data set of a
// million records, where only the last records the read limit lets it reach pass the
// condition: the task reads and tests 99999 records. Prints the task's time and the
// records it tested a second, beside the raw STARTBR / READNEXT rate of file control over
// the same data set. The target: at least a third of the raw rate.
//
//   record_list_bench [records]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "online/session_commarea.h"
#include "server/testing/scripted_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using online::SessionCommarea;

constexpr int kKeyLength = 10;
constexpr int kRecordLength = 100;
constexpr long kReadLimit = 99999;
constexpr long kQualifying = 16;
constexpr int kMarkPosition = 41;  // where the qualifying records carry their mark

std::string recordOf(long i, bool marked) {
  char key[24];
  std::snprintf(key, sizeof key, "%010ld", i);
  std::string r(key);
  r.resize(kRecordLength, static_cast<char>('a' + i % 26));
  if (marked) r.replace(kMarkPosition - 1, 4, "LAST");
  return r;
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string listArea;
void enterList(cics::Api& cics) {
  cics.eib().eibaid = cics::aid::kPf1;
  (void)cics.xctl({.program = "RLENS2", .commarea = listArea, .length = SessionCommarea::kLength});
  cics.abend("BNCH");
}

double rawBrowseRate(files::FileManager& manager, long records) {
  auto task = manager.beginUnitOfWork();
  std::string key(kKeyLength, '\0');
  std::vector<char> into(kRecordLength);
  (void)task->startbr({.file = "BENCHK", .ridfld = {key.data(), key.size()}});
  long count = 0;
  const auto start = Clock::now();
  for (int length = kRecordLength;
       task->readnext({.file = "BENCHK", .into = {into.data(), into.size()}, .length = &length,
                       .ridfld = {key.data(), key.size()}}) == cics::Resp::Normal;
       length = kRecordLength)
    ++count;
  const double elapsed = seconds(start);
  (void)task->endbr("BENCHK", 0);
  if (count != records) std::fprintf(stderr, "raw browse read %ld of %ld records\n", count, records);
  return static_cast<double>(count) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::unique_ptr<files::FileManager> manager;
  server::testing::TestServer ts([&] { return std::make_unique<files::TaskFiles>(*manager); });
  files::testing::FileWorld world(ts.workDirectory());
  world.define({.name = "BENCHK", .keyPosition = 1, .keyLength = kKeyLength, .maxRecordLength = kRecordLength});
  const auto loadStart = Clock::now();
  std::vector<std::string> batch;
  for (long i = 0; i < records; ++i) {
    batch.push_back(recordOf(i, i >= kReadLimit - kQualifying && i < kReadLimit));
    if (batch.size() == 100000 || i + 1 == records) {
      world.add("BENCHK", batch);
      batch.clear();
    }
  }
  std::printf("loaded %ld records of %d bytes in %.1f s\n", records, kRecordLength, seconds(loadStart));
  manager = std::make_unique<files::FileManager>(world.options());

  online::SessionCommareaCopy area;
  area.setText(SessionCommarea::kScreenTag, "RLMAPM2 ");
  area.setText(SessionCommarea::kFileName, "BENCHK");
  area.setText(SessionCommarea::kReadLimit, std::to_string(kReadLimit));
  area.setText(SessionCommarea::kKeyLength, "010");
  area.setText(SessionCommarea::kKeyPosition, "00001");
  area.setText(SessionCommarea::kMaxRecordLength, "00100");
  area.setNumber(SessionCommarea::kReturnReason, 0);
  area.setFlag(SessionCommarea::kConditionType[0], 'C');
  area.setText(SessionCommarea::kConditionLength[0], "00004");
  area.setText(SessionCommarea::kConditionValue[0], "LAST");
  area.setText(SessionCommarea::kConditionStart[0], std::to_string(100000 + kMarkPosition).substr(1));
  area.setText(SessionCommarea::kConditionOperator[0], "EQ");
  listArea.assign(area.bytes().begin(), area.bytes().end());
  ts.server().defineProgram("BNCHSTRT", &enterList);
  ts.server().defineTransaction("BNCH", "BNCHSTRT");

  // The best of three tasks, each at a terminal of its own, as the raw rate is the best of
  // two browses: the first task also pays for loading the programs and warming the caches.
  double taskTime = 0;
  std::string readFigure;
  for (int run = 1; run <= 3; ++run) {
    server::testing::ScriptedTerminal terminal(ts.server(), "B00" + std::to_string(run));
    terminal.clear();
    terminal.type("BNCH");
    const auto taskStart = Clock::now();
    terminal.press(cics::aid::kEnter);
    const double elapsed = seconds(taskStart);
    if (run == 1 || elapsed < taskTime) taskTime = elapsed;
    readFigure = terminal.line(3).substr(22, 4);
    const std::string listed = terminal.line(3).substr(35, 4);
    if (listed != "  16") std::fprintf(stderr, "the page lists \"%s\" records, expected 16\n", listed.c_str());
  }

  const double raw = std::max(rawBrowseRate(*manager, records), rawBrowseRate(*manager, records));
  const double tested = static_cast<double>(kReadLimit) / taskTime;
  std::printf("first page task: %.3f s, %ld records tested (shown: %s), %.0f records/s\n", taskTime,
              kReadLimit, readFigure.c_str(), tested);
  std::printf("raw STARTBR/READNEXT through file control: %.0f records/s\n", raw);
  std::printf("ratio list task / raw browse: %.2f (target: at least 0.33)\n", tested / raw);
  return 0;
}
