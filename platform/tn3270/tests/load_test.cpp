// 100 terminals at once, each with 50 round trips through the test form: every answer is
// the right one, the server's memory stays steady, and the round-trip latency is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "s3270.h"
#include "server/server.h"
#include "tn3270/server_host.h"

namespace tn3270 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTerminals = 100;
constexpr int kRoundTrips = 50;
constexpr int kWarmUp = 10;  // round trips before the memory is first measured

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;  // the sanitizer's quarantine grows by design
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

TEST(Load, HundredTerminalsFiftyRoundTripsEach) {
  const auto work = std::filesystem::temp_directory_path() /
                    ("reclens-load-" + std::to_string(getpid()));
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  server::ServerOptions options;
  options.workDirectory = work;
  options.programDirectory = RECLENS_PROGRAM_DIR;
  server::Server server(options);
  server.defineTransaction("TNF1", "TNFORM");
  ServerListener terminals(server, ListenerSettings{"127.0.0.1", 0}, work);

  std::mutex mutex;
  std::vector<double> latencies;  // milliseconds
  std::vector<std::string> wrong;
  std::atomic<int> warmedUp{0};
  std::atomic<long> memoryAfterWarmUp{0};
  std::vector<std::thread> threads;
  for (int n = 0; n < kTerminals; ++n) {
    threads.emplace_back([&, n] {
      int trip = -1;
      try {
        testing::S3270 t;
        t.timeout = std::chrono::seconds(60);
        char id[8];
        std::snprintf(id, sizeof id, "L%03d", n);
        if (!t.connect(terminals.port(), id) || !t.type("TNF1") || !t.enter())
          throw std::runtime_error("no form");
        std::vector<double> mine;
        for (trip = 0; trip < kRoundTrips; ++trip) {
          char value[16];
          std::snprintf(value, sizeof value, "%03d%03d", n, trip);
          if (!t.moveCursor(4, 20) || !t.type(value)) throw std::runtime_error("typing refused");
          const auto sent = Clock::now();
          if (!t.enter()) throw std::runtime_error("no answer");
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
          const std::string expected = "HELLO " + std::string(value) + " FROM";
          const std::string got = t.text(22, 1, static_cast<int>(expected.size()));
          if (got != expected) {
            std::lock_guard lock(mutex);
            wrong.push_back(std::string(id) + ": " + got + " for " + expected);
          }
          if (trip + 1 == kWarmUp && ++warmedUp == kTerminals) memoryAfterWarmUp = residentKilobytes();
        }
        std::lock_guard lock(mutex);
        latencies.insert(latencies.end(), mine.begin(), mine.end());
      } catch (const std::exception& e) {
        ++warmedUp;  // a failed terminal must not hold the memory measurement back
        std::lock_guard lock(mutex);
        wrong.push_back("terminal " + std::to_string(n) + " at round trip " + std::to_string(trip) +
                        ": " + e.what());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const long memoryAtEnd = residentKilobytes();

  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first: " << wrong.front();
  ASSERT_EQ(latencies.size(), static_cast<std::size_t>(kTerminals * kRoundTrips));
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies[latencies.size() / 2];
  const double p99 = latencies[latencies.size() * 99 / 100];
  std::printf("round trips: %zu over %d terminals; latency median %.2f ms, 99th percentile %.2f ms\n",
              latencies.size(), kTerminals, median, p99);
  std::printf("resident memory: %ld KiB after %d round trips each, %ld KiB at the end\n",
              memoryAfterWarmUp.load(), kWarmUp, memoryAtEnd);
  // Steady: four times as many round trips again must not grow the server by more than a
  // small allowance (a leak of even 1 KiB a round trip would pass 4 MiB here).
  if (kMemoryIsMeasurable) {
    EXPECT_LT(memoryAtEnd - memoryAfterWarmUp.load(), 8 * 1024);
  }
  std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace tn3270
