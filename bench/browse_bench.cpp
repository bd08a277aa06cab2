// Browses a key-sequenced data set of a million records from start to end with STARTBR /
// READNEXT through file control, and reads the same records with the plain SQLite loop of
// plain_scan.h, in pairs, one after the other, round after round. The loop is what a
// careful engineer writes for the same work straight on SQLite: one connection opened once
// and kept open, read-only, without SQLite's connection mutex and with the page cache and
// the file mapping of file control's readers; one statement prepared once, stepped in key
// order and reset for the next round; each record's key and data copied out (as READNEXT
// copies them into RIDFLD and INTO), its last byte summed into a checksum as the browse's
// is. Both read a column the same way: its value looked up once (sqlite3_column_value) and
// its bytes and length taken from it.
// Prints each round's rates and ratio and the median ratio. The target: file control at
// least 0.95 of the plain loop. Then as many browses at once on the same data set, each in
// a thread of its own, as the machine has cores up to 8: their rate together against one
// browse alone.
//
//   browse_bench [records] [rounds] [work directory]
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "plain_scan.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeyLength = 10;
constexpr int kRecordLength = 100;

std::string recordOf(long i) {
  char key[24];
  std::snprintf(key, sizeof key, "%010ld", i);
  std::string r(key);
  r.resize(kRecordLength, static_cast<char>('a' + i % 26));
  return r;
}

// The bytes read feed a sum that is kept, so that no copy can be left out.
std::atomic<unsigned> checksumSink{0};

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Records a second through STARTBR / READNEXT until ENDFILE.
double browseThroughFileControl(files::FileManager& manager, long expected) {
  auto task = manager.beginUnitOfWork();
  std::string key(kKeyLength, '\0');
  std::vector<char> into(kRecordLength);
  if (task->startbr({.file = "BENCHK", .ridfld = {key.data(), key.size()}}) != cics::Resp::Normal) {
    std::fprintf(stderr, "STARTBR failed\n");
    std::exit(1);
  }
  long count = 0;
  unsigned checksum = 0;
  const auto start = Clock::now();
  for (;;) {
    int length = kRecordLength;
    const cics::Resp r = task->readnext(
        {.file = "BENCHK", .into = {into.data(), into.size()}, .length = &length, .ridfld = {key.data(), key.size()}});
    if (r != cics::Resp::Normal) break;
    checksum += static_cast<unsigned char>(into[kRecordLength - 1]);
    ++count;
  }
  const double elapsed = seconds(start);
  (void)task->endbr("BENCHK", 0);
  if (count != expected) {
    std::fprintf(stderr, "file control read %ld records, expected %ld\n", count, expected);
    std::exit(1);
  }
  checksumSink += checksum;
  return static_cast<double>(count) / elapsed;
}

// Records a second through the plain loop, each record's last byte summed as above.
double readWithSqlite(bench::PlainScan& scan, long expected) {
  unsigned checksum = 0;
  const auto start = Clock::now();
  const long count = scan.scan(expected + 1, [&](const char*, const char* data, std::size_t) {
    checksum += static_cast<unsigned char>(data[kRecordLength - 1]);
  });
  const double elapsed = seconds(start);
  if (count != expected) {
    std::fprintf(stderr, "SQLite read %ld records, expected %ld\n", count, expected);
    std::exit(1);
  }
  checksumSink += checksum;
  return static_cast<double>(count) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  fs::path work;
  if (argc > 3) {
    work = argv[3];
  } else {
    std::string pattern = (fs::temp_directory_path() / "browse_bench_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    work = pattern;
  }

  files::testing::FileWorld world(work);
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

  files::FileManager manager(world.options());
  bench::PlainScan scan(world.hostPath("BENCHK"), kKeyLength, kRecordLength);
  // One walk each way first, so that neither pays alone for a cold cache; then the pairs,
  // in turn each way first.
  (void)browseThroughFileControl(manager, records);
  (void)readWithSqlite(scan, records);
  std::vector<double> ratios;
  for (int round = 1; round <= rounds; ++round) {
    double ours = 0, raw = 0;
    if (round % 2) {
      ours = browseThroughFileControl(manager, records);
      raw = readWithSqlite(scan, records);
    } else {
      raw = readWithSqlite(scan, records);
      ours = browseThroughFileControl(manager, records);
    }
    ratios.push_back(ours / raw);
    std::printf("round %d: file control %10.0f records/s, plain loop %10.0f records/s, ratio %.3f\n", round, ours,
                raw, ours / raw);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("median ratio file control / plain loop: %.3f over %d rounds (target: at least 0.95)\n",
              ratios[ratios.size() / 2], rounds);

  const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
  const double alone = browseThroughFileControl(manager, records);
  std::vector<std::thread> browsers;
  const auto together = Clock::now();
  for (int t = 0; t < threads; ++t)
    browsers.emplace_back([&] { (void)browseThroughFileControl(manager, records); });
  for (std::thread& t : browsers) t.join();
  const double rateTogether = static_cast<double>(records) * threads / seconds(together);
  std::printf("%d browses at once: %10.0f records/s together, %.2f times one browse alone\n", threads,
              rateTogether, rateTogether / alone);
  if (argc <= 3) fs::remove_all(work);
  return 0;
}
