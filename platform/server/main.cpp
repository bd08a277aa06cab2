// The transaction server process: its main. A product's server executable is built from
// this and its own set-up steps (server/work_setup.h).
//
//   reclens-server [--work DIR] [--programs DIR] [--address ADDR] [--port PORT]
//                  [--max-terminals N] [--eci-idle-timeout SECONDS]
//
// --work      the work directory (default: ./reclens-work), created with what is missing;
//             the server's log is <work>/server.log
// --programs  where <PROGRAM>.DLL and <MAPSET>.DLL are found (default: the build's program
//             directory)
// --address  where 3270 terminals connect over TN3270 (default: 127.0.0.1)
// --port     its TCP port (default: 3270; 0: any free port, written to <work>/tn3270.port)
// --max-terminals  TN3270 connections at once, displays and printers (default 1000); a
//             client past them is told so and closed
// --eci-idle-timeout  how long an external-call client's unit of work may wait for its
//            next call before it is backed out (default: 300)
// Runs until SIGINT or SIGTERM. Exit codes: 0 stopped, 1 could not start, 2 bad arguments,
// 3 another server uses the work directory (nothing in it touched).
#include <charconv>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "eci/server_runner.h"
#include "files/file_control.h"
#include "open_files_limit.h"
#include "server/server.h"
#include "server/work_setup.h"
#include "tn3270/server_host.h"

namespace {

constexpr int kExitWorkDirectoryInUse = 3;

struct Arguments {
  std::filesystem::path work = "reclens-work";
  std::filesystem::path programs = RECLENS_DEFAULT_PROGRAM_DIR;
  tn3270::ListenerSettings terminals;
  eci::ListenerOptions externalCalls;
};

// A whole number of seconds from 1 to a day.
bool parseSeconds(std::string_view text, std::chrono::milliseconds& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 86400) return false;
  out = std::chrono::seconds(value);
  return true;
}

void usage() {
  std::cerr << "usage: reclens-server [--work DIR] [--programs DIR] [--address ADDR] [--port PORT]"
               " [--max-terminals N] [--eci-idle-timeout SECONDS]\n";
}

bool parse(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if ((flag == "--work" || flag == "--programs") && i + 1 < argc) {
      (flag == "--work" ? args.work : args.programs) = argv[++i];
    } else if (flag == "--address" && i + 1 < argc) {
      args.terminals.address = argv[++i];
    } else if (flag == "--port" && i + 1 < argc && tn3270::parsePort(argv[i + 1], args.terminals.port)) {
      ++i;
    } else if (flag == "--max-terminals" && i + 1 < argc &&
               tn3270::parseMaxConnections(argv[i + 1], args.terminals.maxConnections)) {
      ++i;
    } else if (flag == "--eci-idle-timeout" && i + 1 < argc &&
               parseSeconds(argv[i + 1], args.externalCalls.idleTimeout)) {
      ++i;
    } else {
      std::cerr << "reclens-server: unknown argument " << flag << "\n";
      return false;
    }
  }
  return true;
}

// Lines go to the log file and to standard error, each with the time it was written.
class Log {
 public:
  explicit Log(const std::filesystem::path& file) : file_(file, std::ios::app) {}
  void operator()(std::string_view line) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::lock_guard lock(mutex_);
    file_ << stamp << ' ' << line << std::endl;
    std::cerr << stamp << ' ' << line << std::endl;
  }

 private:
  std::mutex mutex_;
  std::ofstream file_;
};

}  // namespace

int main(int argc, char** argv) {
  // Nothing in the server reads SQLite's memory statistics, and keeping them makes every
  // allocation of every connection take one lock of the whole process. Set before SQLite
  // starts, as it must be.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

  Arguments args;
  if (!parse(argc, argv, args)) {
    usage();
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(args.work, ec);
  if (ec) {
    std::cerr << "reclens-server: cannot create " << args.work << ": " << ec.message() << "\n";
    return 1;
  }

  // The signals are taken by sigwait below; blocked before any thread starts so that no
  // worker receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // What the server will accept of external calls, refused before anything starts when it
  // cannot be used as given.
  std::string credentialsError;
  const std::optional<eci::Credentials> credentials = eci::serverCredentials(args.work, credentialsError);
  if (!credentials) {
    std::cerr << "reclens-server: " << credentialsError << "\n";
    return 1;
  }

  Log log(args.work / "server.log");
  // File control: the work directory taken for this server, then its file table and data
  // sets (drive C: is <work>/data); work left in flight by a server that died is backed out
  // here, once the directory is ours.
  os::DriveMap drives;
  drives.map('C', args.work / "data");
  std::optional<files::FileManager> fileManager;
  try {
    fileManager.emplace(files::FileManagerOptions{
        .workDirectory = args.work, .drives = drives, .log = [&log](std::string_view line) { log(line); }});
  } catch (const files::WorkDirectoryInUse& e) {
    std::cerr << "reclens-server: not started: " << e.what() << "\n";
    return kExitWorkDirectoryInUse;
  } catch (const std::exception& e) {
    std::cerr << "reclens-server: not started: " << e.what() << "\n";
    return 1;
  }
  // What the product adds to a work directory (a new one, mostly).
  server::WorkDirectorySetup::Context setup{args.work, *fileManager, drives,
                                            [&log](std::string_view line) { log(line); }};
  for (const server::WorkDirectorySetup::Step& step : server::workDirectorySetups()) step(setup);
  // Said now, not at the first use of the file, where a program can only report it failed.
  for (const files::FileDefinition& file : fileManager->filesWithoutDataSet())
    log("file " + file.name + ": data set " + file.dataSetName + " does not exist");
  // Descriptors for every client the listeners take and every data set, and the server's
  // own (log, listening sockets, event loops, libraries, readers beyond those kept).
  constexpr std::size_t kOwnDescriptors = 256;
  const std::size_t openFiles = static_cast<std::size_t>(args.terminals.maxConnections) +
                                args.externalCalls.maxConnections + fileManager->descriptorsKept() + kOwnDescriptors;
  if (const std::string limited = server::raiseOpenFilesLimit(openFiles); !limited.empty()) log(limited);

  server::ServerOptions options;
  options.workDirectory = args.work;
  options.programDirectory = args.programs;
  options.log = [&log](std::string_view line) { log(line); };
  options.files = fileManager->unitOfWorkFactory();
  server::Server server(options);
  log("reclens-server started: work " + args.work.string() + ", programs " + args.programs.string());

  // Listeners (TN3270, external call) start here, on `server`.
  std::optional<tn3270::ServerListener> terminals;
  try {
    terminals.emplace(server, args.terminals, args.work);
  } catch (const std::exception& e) {
    log(std::string("reclens-server: ") + e.what());
    return 1;
  }
  log("listening for TN3270 terminals on " + args.terminals.address + ":" +
      std::to_string(terminals->port()));
  const eci::ServerListener externalCalls =
      eci::startServerListener(server, args.work, *credentials, [&log](std::string_view line) { log(line); },
                               args.externalCalls);

  int received = 0;
  sigwait(&stopSignals, &received);
  log(std::string("reclens-server stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
  return 0;
}
