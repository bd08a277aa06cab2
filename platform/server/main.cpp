// The transaction server process: its main. A product's server executable is built from
// this and its own set-up steps (server/work_setup.h).
//
//   reclens-server [--work DIR] [--programs DIR] [--address ADDR] [--port PORT]
//                  [--max-terminals N]
//
// --work      the work directory (default: ./reclens-work), created with what is missing;
//             the server's log is <work>/server.log
// --programs  where <PROGRAM>.DLL and <MAPSET>.DLL are found (default: the build's program
//             directory)
// --address  where 3270 terminals connect over TN3270 (default: 127.0.0.1)
// --port     its TCP port (default: 3270; 0: any free port, written to <work>/tn3270.port)
// --max-terminals  TN3270 connections at once, displays and printers (default 1000); a
//             client past them is told so and closed
// Runs until SIGINT or SIGTERM.
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "eci/server_runner.h"
#include "files/file_control.h"
#include "server/server.h"
#include "server/work_setup.h"
#include "tn3270/server_host.h"

namespace {

struct Arguments {
  std::filesystem::path work = "reclens-work";
  std::filesystem::path programs = RECLENS_DEFAULT_PROGRAM_DIR;
  tn3270::ListenerSettings terminals;
};

void usage() {
  std::cerr << "usage: reclens-server [--work DIR] [--programs DIR] [--address ADDR] [--port PORT]"
               " [--max-terminals N]\n";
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

  Log log(args.work / "server.log");
  // File control: the file table and data sets of the work directory (drive C: is
  // <work>/data); work left in flight by a server that died is backed out here.
  os::DriveMap drives;
  drives.map('C', args.work / "data");
  files::FileManager fileManager(
      {.workDirectory = args.work, .drives = drives, .log = [&log](std::string_view line) { log(line); }});
  // What the product adds to a work directory (a new one, mostly).
  server::WorkDirectorySetup::Context setup{args.work, fileManager, drives, [&log](std::string_view line) { log(line); }};
  for (const server::WorkDirectorySetup::Step& step : server::workDirectorySetups()) step(setup);
  // Said now, not at the first use of the file, where a program can only report it failed.
  for (const files::FileDefinition& file : fileManager.filesWithoutDataSet())
    log("file " + file.name + ": data set " + file.dataSetName + " does not exist");

  server::ServerOptions options;
  options.workDirectory = args.work;
  options.programDirectory = args.programs;
  options.log = [&log](std::string_view line) { log(line); };
  options.files = fileManager.unitOfWorkFactory();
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
      eci::startServerListener(server, args.work, [&log](std::string_view line) { log(line); });

  int received = 0;
  sigwait(&stopSignals, &received);
  log(std::string("reclens-server stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
  return 0;
}
