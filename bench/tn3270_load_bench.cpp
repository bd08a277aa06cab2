// Terminals at reclens-server over TN3270, measured by a client of our own on raw sockets
// (an emulator process per terminal would cost more than the server does).
//
// It builds a work directory with one key-sequenced file of `records` records, starts the
// real server on it and drives the real programs with `sessions` terminals:
//   - menu ENTER: RLNS, then ENTER on the menu, again and again;
//   - list PF8:  RLNS, the shared file's list with no read limit, then PF8 page after page;
// each with a random think time between a terminal's answer and its next key (drawn
// afresh for every key, exponentially distributed with a mean of `think` ms, the first key
// after a uniform delay below `think` ms, so that the terminals' keys arrive as
// independent users' do, never in step), and in a closed loop (no pause: every terminal's
// key always in flight).
//
// The floor: the same client against a trivial responder in a process of its own (this
// program, started again with --floor) that serves its connections with the server's own
// listener, sessions and event loops, and answers every key at once from the event loop
// with a full screen of text: what the TN3270 side costs with no task, no program and no
// data set behind it.
//
// For each phase: keys a second, latency p50 / p99 / max, and the CPU time the server (or
// the floor) process spent a key, from its /proc/<pid>/stat over the phase; then the CPU a
// key with think time against the closed loop's. The phases run in rounds (the floor and
// the server in turn); the medians close the run. Then the server's resident memory
// before and after rounds of `sessions` terminals that open the list, press PF8 `pages`
// times and disconnect without leaving it (`--load no`: only these rounds).
//
// --server-cpus and --client-cpus (lists as taskset takes them, e.g. 0-3) pin the server
// and the floor to one set of processors and this client to another.
//
//   tn3270_load_bench [--server PATH] [--programs DIR] [--records N] [--sessions N]
//                     [--seconds S] [--think MS] [--load-rounds N] [--rounds N] [--pages N]
//                     [--load no] [--server-cpus LIST] [--client-cpus LIST] [--only floor|menu|list]
//
// --think 0 runs the closed loop alone; --only runs one scenario's phases alone.
//
// Loopback only; every phase is bounded in time.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cics/eib.h"
#include "s3270.h"
#include "telnet_reader.h"
#include "tn3270/datastream.h"
#include "tn3270/ebcdic.h"
#include "tn3270/host.h"
#include "tn3270/listener.h"
#include "tn3270/telnet.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace tn3270;

constexpr int kScreen = 24 * 80;
constexpr int kMenuName = 4 * 80 + 24;    // the menu's file name field
constexpr int kReadLimit = 9 * 80 + 29;   // the selection screen's read limit
constexpr int kKeyLength = 10;
constexpr int kRecordLength = 100;
constexpr const char* kFileName = "SHARED";

struct Settings {
  fs::path server = fs::path(RECLENS_BINARY_DIR) / "bin" / "reclens-server";
  fs::path programs = RECLENS_PROGRAM_DIR;
  long records = 1'000'000;
  int sessions = 100;
  double seconds = 5;
  int thinkMs = 100;
  int loadRounds = 3;  // rounds of the load phases
  int rounds = 3;      // memory rounds
  int pages = 50;      // PF8s of each terminal of a memory round
  bool load = true;    // false: only the memory rounds
  std::optional<cpu_set_t> serverCpus, clientCpus;
  std::string only;    // "floor", "menu" or "list": that phase alone
};

// ---- the client ----------------------------------------------------------------------

int connectTo(int port) {
  // A server that stops answering ends the run, not hangs it.
  const int s = tn3270::testing::loopbackConnection(port, 30);
  if (s < 0) throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
  const int yes = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return s;
}

// A traditional TN3270 display (IBM-3278-2): negotiates, sends attention keys, and reads
// the server's writes until one unlocks the keyboard.
class Terminal {
 public:
  explicit Terminal(int port) : socket_(connectTo(port)) {
    answer();  // the first screen: clear, unlocked
  }
  ~Terminal() { close(socket_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Types each text into the field at its position (erasing the rest of the field first),
  // sends the attention key with every modified field, as a terminal does, and returns the
  // time until the answer's keyboard-unlocking write has arrived, in milliseconds. On an
  // unformatted screen the text goes out without a buffer address.
  double key(std::uint8_t aid, int cursor, const std::vector<std::pair<int, std::string>>& typed,
             bool unformatted = false) {
    std::string record(1, static_cast<char>(aid));
    ds::appendAddress(record, cursor);
    if (unformatted) {
      for (const auto& typedField : typed)
        for (char c : typedField.second) record.push_back(static_cast<char>(toEbcdic(c)));
    } else {
      for (const auto& [position, text] : typed) type(position, text);
      for (int a = 0; a < kScreen; ++a) {
        if (!attribute_[a] || !(screen_[a] & 0x01)) continue;
        record.push_back(static_cast<char>(ds::kSetBufferAddress));
        ds::appendAddress(record, (a + 1) % kScreen);
        for (int p = (a + 1) % kScreen; p != a && !attribute_[p]; p = (p + 1) % kScreen)
          if (screen_[p] != 0) record.push_back(static_cast<char>(screen_[p]));
      }
    }
    std::string framed;
    for (char c : record) {
      framed.push_back(c);
      if (static_cast<std::uint8_t>(c) == telnet::kIac) framed.push_back(c);
    }
    framed += {static_cast<char>(telnet::kIac), static_cast<char>(telnet::kEor)};
    const auto sent = Clock::now();
    sendAll(framed);
    answer();
    return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
  }

  // The last write's text (EBCDIC translated, orders left in as they come).
  const std::string& lastWrite() const { return last_; }

 private:
  void sendAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("send failed");
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads until a 3270 write that restores the keyboard has arrived, answering the
  // negotiation on the way.
  void answer() {
    for (;;) {
      while (parsed_ < in_.size()) {
        if (!step()) break;
        if (unlocked_) {
          unlocked_ = false;
          return;
        }
      }
      char buffer[16384];
      const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
      if (n <= 0) throw std::runtime_error(n == 0 ? "server closed" : "no answer in time");
      in_.erase(0, parsed_);
      parsed_ = 0;
      in_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Takes one telnet element from in_; false when it is not complete yet.
  bool step() {
    using Kind = testing::TelnetElement::Kind;
    const testing::TelnetElement element = testing::nextTelnetElement(std::string_view(in_).substr(parsed_));
    if (element.kind == Kind::Incomplete) return false;
    parsed_ += element.length;
    if (element.kind == Kind::RecordByte) record_.push_back(element.byte);
    else if (element.kind == Kind::EndOfRecord) onRecord();
    else if (element.kind == Kind::Option) onOption(element.verb, element.option);
    else if (element.kind == Kind::TerminalTypeAsked) sendAll(testing::terminalTypeAnswer("IBM-3278-2"));
    return true;
  }

  void onOption(std::uint8_t verb, std::uint8_t option) {
    std::uint8_t reply = 0;
    if (option == telnet::kTn3270e) reply = verb == telnet::kDo ? telnet::kWont : telnet::kDont;
    else if (verb == telnet::kDo) reply = telnet::kWill;
    else if (verb == telnet::kWill) reply = telnet::kDo;
    else return;
    if (option != telnet::kTn3270e) {  // answer each option once
      auto& answered = verb == telnet::kDo ? willSent_ : doSent_;
      if (answered[option]) return;
      answered[option] = true;
    }
    sendAll(std::string{static_cast<char>(telnet::kIac), static_cast<char>(reply), static_cast<char>(option)});
  }

  void type(int position, const std::string& text) {
    int a = position;
    while (a > 0 && !attribute_[a]) --a;
    if (attribute_[a]) screen_[a] |= 0x01;  // the field's modified bit
    for (int p = position; p < kScreen && !attribute_[p]; ++p) screen_[p] = 0;
    for (std::size_t i = 0; i < text.size() && position + static_cast<int>(i) < kScreen; ++i)
      screen_[position + i] = toEbcdic(text[i]);
  }

  // Applies one outbound write to the screen model: the orders the server sends.
  void apply(std::string_view record) {
    const auto command = static_cast<std::uint8_t>(record[0]);
    const auto wcc = static_cast<std::uint8_t>(record[1]);
    if (command == ds::kEraseWrite) {
      screen_.fill(0);
      attribute_.fill(false);
    }
    if (wcc & ds::wcc::kResetMdt)
      for (int a = 0; a < kScreen; ++a)
        if (attribute_[a]) screen_[a] &= static_cast<std::uint8_t>(~0x01);
    int at = 0;
    for (std::size_t i = 2; i < record.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(record[i]);
      if (b == ds::kSetBufferAddress && i + 2 < record.size()) {
        at = ds::decodeAddress(static_cast<std::uint8_t>(record[i + 1]), static_cast<std::uint8_t>(record[i + 2]));
        i += 2;
      } else if (b == ds::kStartField && i + 1 < record.size()) {
        attribute_[at % kScreen] = true;
        screen_[at % kScreen] = static_cast<std::uint8_t>(record[++i]);
        ++at;
      } else if (b == ds::kInsertCursor) {
      } else {
        attribute_[at % kScreen] = false;
        screen_[at % kScreen] = b;
        ++at;
      }
    }
  }

  void onRecord() {
    if (record_.size() >= 2) {
      apply(record_);
      const auto wcc = static_cast<std::uint8_t>(record_[1]);
      unlocked_ = (wcc & ds::wcc::kKeyboardRestore) != 0;
      last_.clear();
      for (char c : record_) {
        const char shown = toLatin1(static_cast<std::uint8_t>(c));
        last_.push_back(static_cast<unsigned char>(shown) < 0x20 ? '.' : shown);
      }
    }
    record_.clear();
  }

  std::array<std::uint8_t, kScreen> screen_{};
  std::array<bool, kScreen> attribute_{};
  int socket_;
  std::string in_;
  std::size_t parsed_ = 0;
  std::string record_;
  std::string last_;
  bool unlocked_ = false;
  bool willSent_[256] = {};
  bool doSent_[256] = {};
};

// ---- the floor: a trivial responder in a process of its own ---------------------------

// Takes the terminals the listener connects and answers each key at once, on the event
// loop that read it, with one full screen of text.
class FloorHost final : public TerminalHost {
 public:
  FloorHost() {
    screen_.erase = true;
    screen_.freekb = true;
    screen_.text = std::string(kScreen - 80, 'X');
  }
  std::string connect(const std::string&, std::shared_ptr<server::TerminalDevice> device) override {
    std::lock_guard lock(mutex_);
    char id[8];
    std::snprintf(id, sizeof id, "F%03d", next_++ % 1000);
    devices_[id] = std::move(device);
    return id;
  }
  void attention(const std::string& terminalId, const bms::Inbound&) override {
    std::shared_ptr<server::TerminalDevice> device;
    {
      std::lock_guard lock(mutex_);
      auto it = devices_.find(terminalId);
      if (it == devices_.end()) return;
      device = it->second;
    }
    device->taskStarted();
    device->send(screen_);
    device->taskEnded();
  }
  void disconnect(const std::string& terminalId) override {
    std::lock_guard lock(mutex_);
    devices_.erase(terminalId);
  }

 private:
  bms::Outbound screen_;
  std::mutex mutex_;
  int next_ = 0;
  std::map<std::string, std::shared_ptr<server::TerminalDevice>> devices_;
};

std::atomic<bool> floorStopping{false};

// The floor's process: listens on any free port, writes it to portFile (by a rename, as
// the server writes its own), and serves until SIGTERM.
int runFloor(const fs::path& portFile) {
  signal(SIGTERM, [](int) { floorStopping = true; });
  FloorHost host;
  Listener listener(host, {.port = 0});
  listener.start();
  const fs::path partial = portFile.string() + ".new";
  std::ofstream(partial) << listener.port() << "\n";
  fs::rename(partial, portFile);
  while (!floorStopping) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  listener.stop();
  return 0;
}

// ---- the work directory and the server -------------------------------------------------

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void makeDataSet(const fs::path& path, long records) {
  fs::create_directories(path.parent_path());
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db), db, "open");
  check(sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE records(key BLOB PRIMARY KEY, data BLOB NOT NULL)"
                     " STRICT, WITHOUT ROWID; BEGIN",
                     nullptr, nullptr, nullptr),
        db, "create");
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO records VALUES (?, ?)", -1, &insert, nullptr), db, "prepare");
  std::string record(kRecordLength, ' ');
  for (long i = 0; i < records; ++i) {
    char key[24];
    std::snprintf(key, sizeof key, "%010ld", i);
    record.replace(0, kKeyLength, key);
    for (int j = kKeyLength; j < kRecordLength; ++j) record[static_cast<std::size_t>(j)] = static_cast<char>('A' + (i + j) % 26);
    sqlite3_bind_blob(insert, 1, key, kKeyLength, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, record.data(), kRecordLength, SQLITE_STATIC);
    check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
}

// A set of processors as taskset takes it: "0-3", "0,2,4-5".
bool parseCpus(std::string_view text, cpu_set_t& set) {
  CPU_ZERO(&set);
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    const std::size_t dash = part.find('-');
    const int first = std::atoi(std::string(part.substr(0, dash)).c_str());
    const int last = dash == std::string_view::npos ? first : std::atoi(std::string(part.substr(dash + 1)).c_str());
    if (part.empty() || first < 0 || last < first || last >= CPU_SETSIZE) return false;
    for (int cpu = first; cpu <= last; ++cpu) CPU_SET(cpu, &set);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  return CPU_COUNT(&set) > 0;
}

pid_t spawn(const std::vector<std::string>& arguments, const fs::path& output,
            const std::optional<cpu_set_t>& cpus = std::nullopt) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    if (cpus) sched_setaffinity(0, sizeof *cpus, &*cpus);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A process that listens for TN3270 on a port it writes to a file: the server, or the
// floor. Stopped with SIGTERM.
class ListeningProcess {
 public:
  ListeningProcess(const std::vector<std::string>& arguments, const fs::path& portFile, const fs::path& output,
                   const std::optional<cpu_set_t>& cpus) {
    fs::remove(portFile);
    pid_ = spawn(arguments, output, cpus);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (port_ == 0) {
      if (Clock::now() > deadline) throw std::runtime_error("no listener started: see " + output.string());
      std::ifstream(portFile) >> port_;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~ListeningProcess() {
    kill(pid_, SIGTERM);
    waitFor(pid_);
  }
  ListeningProcess(const ListeningProcess&) = delete;
  ListeningProcess& operator=(const ListeningProcess&) = delete;
  int port() const { return port_; }

  long residentKilobytes() const { return statusField("VmRSS:"); }
  long threads() const { return statusField("Threads:"); }
  // User and system time the process has spent so far, its ended threads' included.
  double cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which is in parentheses and may hold blanks:
    // utime and stime are the 14th and 15th of the line.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int n = 3; n < 14; ++n) fields >> field;
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  long statusField(const std::string& wanted) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
      if (key == wanted) {
        status >> value;
        return value;
      }
      status.ignore(1 << 10, '\n');
    }
    return 0;
  }
  pid_t pid_ = -1;
  int port_ = 0;
};

// ---- the load ----------------------------------------------------------------------------

// What one terminal does before it is measured, and the key it then presses again and again.
struct Scenario {
  const char* name;
  std::function<void(Terminal&)> prepare;
  std::function<double(Terminal&)> key;
};

void startSession(Terminal& t) {
  t.key(cics::aid::kEnter, 4, {{0, "RLNS"}}, true);
  if (t.lastWrite().find("FILE OR MAP NAME") == std::string::npos)
    throw std::runtime_error("no menu: " + t.lastWrite().substr(0, 200));
}

void openList(Terminal& t) {
  startSession(t);
  t.key(cics::aid::pf(1), kMenuName + 6, {{kMenuName, kFileName}});
  if (std::getenv("BENCH_DEBUG")) std::fprintf(stderr, "selection: %s\n", t.lastWrite().c_str());
  t.key(cics::aid::pf(1), kReadLimit + 1, {{kReadLimit, "0"}});
  if (t.lastWrite().find("0000000015") == std::string::npos)
    throw std::runtime_error("no list: " + t.lastWrite());
}

const Scenario kMenuEnter{"menu ENTER", startSession,
                          [](Terminal& t) { return t.key(cics::aid::kEnter, kMenuName, {}); }};
const Scenario kListPf8{"list PF8", openList, [](Terminal& t) { return t.key(cics::aid::pf(8), 0, {}); }};
const Scenario kFloorKey{"any key", [](Terminal&) {}, [](Terminal& t) { return t.key(cics::aid::kEnter, 0, {}); }};

struct Figures {
  std::size_t keys = 0;         // answered within the phase
  double seconds = 0;
  double p50 = 0, p99 = 0, max = 0;
  double cpuPerKey = 0;         // of the process that answered, in microseconds
  int failed = 0;
};

// The terminals' keys for `seconds`, each terminal on a thread of its own; thinkMs 0: a
// closed loop.
Figures run(const ListeningProcess& target, const Scenario& scenario, int sessions, double seconds, int thinkMs) {
  std::mutex mutex;
  std::vector<double> all;
  std::atomic<int> prepared{0}, failed{0};
  std::atomic<std::size_t> answered{0};
  std::atomic<bool> go{false};
  Clock::time_point end;
  std::vector<std::thread> threads;
  for (int n = 0; n < sessions; ++n) {
    threads.emplace_back([&, n] {
      std::vector<double> mine;
      std::mt19937_64 random(static_cast<std::uint64_t>(n) * 7919 + static_cast<std::uint64_t>(thinkMs));
      std::exponential_distribution<double> think(thinkMs > 0 ? 1.0 / thinkMs : 1.0);
      std::uniform_real_distribution<double> firstDelay(0, thinkMs);
      const auto pause = [](double ms) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
      };
      try {
        Terminal t(target.port());
        scenario.prepare(t);
        ++prepared;
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (thinkMs > 0) pause(firstDelay(random));
        while (Clock::now() < end) {
          mine.push_back(scenario.key(t));
          if (Clock::now() <= end) ++answered;
          if (thinkMs > 0) pause(think(random));
        }
      } catch (const std::exception& e) {
        if (failed++ == 0) std::fprintf(stderr, "%s: a terminal failed: %s\n", scenario.name, e.what());
        ++prepared;
      }
      std::lock_guard lock(mutex);
      all.insert(all.end(), mine.begin(), mine.end());
    });
  }
  while (prepared < sessions) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the preparation's tasks are over
  const double cpuBefore = target.cpuSeconds();
  const auto start = Clock::now();
  end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  go = true;
  std::this_thread::sleep_until(end);
  const double cpu = target.cpuSeconds() - cpuBefore;
  for (std::thread& t : threads) t.join();
  Figures f;
  f.seconds = seconds;
  f.failed = failed;
  f.keys = answered;
  f.cpuPerKey = f.keys ? cpu / static_cast<double>(f.keys) * 1e6 : 0;
  if (!all.empty()) {
    std::sort(all.begin(), all.end());
    f.p50 = all[all.size() / 2];
    f.p99 = all[all.size() * 99 / 100];
    f.max = all.back();
  }
  return f;
}

void print(const char* against, const Scenario& scenario, int thinkMs, const Figures& f) {
  std::printf("%-6s %-10s %s: %7zu keys in %4.1f s = %7.0f keys/s; p50 %6.3f ms, p99 %6.3f ms, max %7.3f ms;"
              " CPU %6.1f us a key%s\n",
              against, scenario.name, thinkMs > 0 ? "think" : "closed", f.keys, f.seconds,
              static_cast<double>(f.keys) / f.seconds, f.p50, f.p99, f.max, f.cpuPerKey,
              f.failed ? "  (terminals failed)" : "");
  std::fflush(stdout);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// One line of the closing table: a scenario at one process, with and without think time.
struct Phase {
  const char* against;
  const ListeningProcess* target;
  const Scenario* scenario;
  std::vector<Figures> think, closed;
};

void printMedians(const std::vector<Phase>& phases, int thinkMs, int sessions) {
  std::printf("medians over %zu rounds, %d terminals, think time %d ms (random) or none (closed loop):\n",
              phases.front().closed.size(), sessions, thinkMs);
  const auto of = [](const std::vector<Figures>& figures, double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : figures) values.push_back(f.*field);
    return median(values);
  };
  const auto rate = [](const std::vector<Figures>& figures) {
    std::vector<double> values;
    for (const Figures& f : figures) values.push_back(static_cast<double>(f.keys) / f.seconds);
    return median(values);
  };
  for (const Phase& p : phases) {
    const double thinkCpu = of(p.think, &Figures::cpuPerKey), closedCpu = of(p.closed, &Figures::cpuPerKey);
    if (!p.think.empty())
      std::printf("  %-6s %-10s think: %6.0f keys/s, p50 %6.3f ms, p99 %6.3f ms, CPU %6.1f us a key"
                  " (target p99 below 2 ms)\n",
                  p.against, p.scenario->name, rate(p.think), of(p.think, &Figures::p50), of(p.think, &Figures::p99),
                  thinkCpu);
    std::printf("  %-6s %-10s closed: %6.0f keys/s, p50 %6.3f ms, p99 %6.3f ms, CPU %6.1f us a key\n", p.against,
                p.scenario->name, rate(p.closed), of(p.closed, &Figures::p50), of(p.closed, &Figures::p99),
                closedCpu);
    if (!p.think.empty())
      std::printf("  %-6s %-10s CPU a key with think time / closed loop: %.2f\n", p.against, p.scenario->name,
                  closedCpu > 0 ? thinkCpu / closedCpu : 0);
  }
  std::fflush(stdout);
}

// Rounds of terminals that open the list, page and go without leaving it.
// Round 0 warms the server up (its first threads, the data set's cache) and is not counted.
void memoryRounds(const ListeningProcess& server, const Settings& s) {
  long before = server.residentKilobytes();
  std::printf("server resident memory: %ld KiB at the start, %ld threads\n", before, server.threads());
  long previous = before;
  for (int round = 0; round <= s.rounds; ++round) {
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < s.sessions; ++n)
      threads.emplace_back([&] {
        try {
          Terminal t(server.port());
          openList(t);
          for (int page = 0; page < s.pages; ++page) kListPf8.key(t);
        } catch (const std::exception& e) {
          if (failed++ == 0) std::fprintf(stderr, "memory round: %s\n", e.what());
        }
      });
    for (std::thread& t : threads) t.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the server notices the closes
    const long now = server.residentKilobytes();
    std::printf("after round %d: %ld KiB (%+ld KiB), %ld threads%s\n", round, now, now - previous, server.threads(),
                failed ? "  (terminals failed)" : "");
    previous = now;
    if (round == 0) before = now;
  }
  std::printf("growth a round: %.0f KiB (target below 1024)\n",
              static_cast<double>(previous - before) / s.rounds);
}

bool parse(int argc, char** argv, Settings& s) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    const char* value = argv[i + 1];
    if (flag == "--server") s.server = value;
    else if (flag == "--programs") s.programs = value;
    else if (flag == "--records") s.records = std::atol(value);
    else if (flag == "--sessions") s.sessions = std::atoi(value);
    else if (flag == "--seconds") s.seconds = std::atof(value);
    else if (flag == "--think") s.thinkMs = std::atoi(value);
    else if (flag == "--load-rounds") s.loadRounds = std::atoi(value);
    else if (flag == "--rounds") s.rounds = std::atoi(value);
    else if (flag == "--pages") s.pages = std::atoi(value);
    else if (flag == "--load") s.load = std::string_view(value) != "no";
    else if (flag == "--only") s.only = value;
    else if (flag == "--server-cpus") {
      if (!parseCpus(value, s.serverCpus.emplace())) return false;
    } else if (flag == "--client-cpus") {
      if (!parseCpus(value, s.clientCpus.emplace())) return false;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && s.sessions > 0 && s.sessions <= 1000 && s.seconds > 0 && s.seconds <= 600 &&
         s.thinkMs >= 0 && s.loadRounds > 0 && (s.only.empty() || s.only == "floor" || s.only == "menu" || s.only == "list");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--floor") return runFloor(argv[2]);
  Settings s;
  if (!parse(argc, argv, s)) {
    std::fprintf(stderr,
                 "usage: tn3270_load_bench [--server PATH] [--programs DIR] [--records N] [--sessions N]"
                 " [--seconds S] [--think MS] [--load-rounds N] [--rounds N] [--pages N] [--load no]"
                 " [--server-cpus LIST] [--client-cpus LIST] [--only floor|menu|list]\n");
    return 2;
  }
  if (s.clientCpus) sched_setaffinity(0, sizeof *s.clientCpus, &*s.clientCpus);
  const fs::path work = fs::temp_directory_path() / ("reclens-tn3270-bench-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  try {
    std::printf("%d terminals, %ld records in the shared file, %.0f s a phase, %d processors%s%s\n", s.sessions,
                s.records, s.seconds, static_cast<int>(std::thread::hardware_concurrency()),
                s.serverCpus ? "; server and floor pinned" : "", s.clientCpus ? "; client pinned" : "");
    makeDataSet(work / "data" / "BENCH" / "SHARED.VSM", s.records);
    const fs::path defineFile = s.server.parent_path() / "reclens-define-file";
    const pid_t define = spawn({defineFile.string(), "--work", work.string(), "--name", kFileName, "--type", "K",
                                "--data-set", "C:\\BENCH\\SHARED.VSM", "--record-length",
                                std::to_string(kRecordLength), "--key-position", "1", "--key-length",
                                std::to_string(kKeyLength), "--description", "SHARED BENCH FILE"},
                               work / "define.out");
    if (waitFor(define) != 0) throw std::runtime_error("reclens-define-file failed: see define.out");
    ListeningProcess server({s.server.string(), "--work", work.string(), "--programs", s.programs.string(),
                             "--port", "0"},
                            work / "tn3270.port", work / "server.out", s.serverCpus);
    if (s.load) {
      ListeningProcess floor({fs::read_symlink("/proc/self/exe").string(), "--floor", (work / "floor.port").string()},
                             work / "floor.port", work / "floor.out", s.serverCpus);
      std::vector<Phase> phases;
      if (s.only.empty() || s.only == "floor") phases.push_back({"floor", &floor, &kFloorKey, {}, {}});
      if (s.only.empty() || s.only == "menu") phases.push_back({"server", &server, &kMenuEnter, {}, {}});
      if (s.only.empty() || s.only == "list") phases.push_back({"server", &server, &kListPf8, {}, {}});
      for (int round = 1; round <= s.loadRounds; ++round) {
        std::printf("round %d:\n", round);
        for (Phase& p : phases) {
          if (s.thinkMs > 0) {
            p.think.push_back(run(*p.target, *p.scenario, s.sessions, s.seconds, s.thinkMs));
            print(p.against, *p.scenario, s.thinkMs, p.think.back());
          }
          p.closed.push_back(run(*p.target, *p.scenario, s.sessions, s.seconds, 0));
          print(p.against, *p.scenario, 0, p.closed.back());
        }
      }
      printMedians(phases, s.thinkMs, s.sessions);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    memoryRounds(server, s);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tn3270_load_bench: %s (work directory %s kept)\n", e.what(), work.c_str());
    return 1;
  }
  fs::remove_all(work);
  return 0;
}
