// The transaction server: its tables (programs, transactions, terminals), the program
// loader and the task dispatcher. Listeners (TN3270, external call) sit on top of this API.
//
// One task runs per terminal at a time; tasks of different terminals run at once, each on
// a worker thread of the server. An attention key or a START for a terminal whose task is
// still running waits in that terminal's queue, in arrival order.
//
// Each terminal keeps its own state under a lock of its own, and the transaction table is
// an immutable snapshot that a definition replaces whole: on a key's way through the
// server only the terminal table's look-up (a shared, reader's lock) and the ready queue
// are shared with other terminals. Workers are started as work comes, up to a bound, and
// retire when left idle.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bms/stream.h"
#include "cics/api.h"
#include "cics/clock.h"
#include "cics/file_commands.h"
#include "cics/task.h"
#include "cics/temp_storage.h"
#include "server/terminal.h"

namespace server {

// The unit of work of one task, made when the task starts.
using FileCommandsFactory = std::function<std::unique_ptr<cics::FileCommands>()>;

struct ExternalCallResult {
  enum class Status { Normal, PgmIdErr, LengErr, Abended };  // LengErr: COMMAREA over 32767
  Status status = Status::Normal;
  std::string abendCode;  // when Abended: the 4-character code
  // The STARTs the call issued, for queueStarts() once the caller's unit of work commits.
  std::vector<cics::StartRequest> starts;
};

struct ServerOptions {
  std::filesystem::path workDirectory;
  std::filesystem::path programDirectory;  // where <PROGRAM>.DLL and <MAPSET>.DLL are found
  cics::Clock clock;                       // empty: the system's local time
  FileCommandsFactory files;               // empty: no file control (file commands: NOTOPEN)
  std::function<void(std::string_view)> log;  // one line a call; empty: no log
  // Worker threads: busyWorkers run tasks at once (0: one a processor, at least 4), and
  // up to maxWorkers (0: four a processor, at least 16) while the oldest key waiting has
  // waited long (tasks that wait for locks); one left idle for idleWorkerTimeout retires,
  // down to kKeptWorkers.
  int busyWorkers = 0;
  int maxWorkers = 0;
  std::chrono::milliseconds idleWorkerTimeout{std::chrono::seconds(10)};
};

class Server {
 public:
  // The transaction ids of the system and their programs, defined at construction.
  static constexpr std::pair<std::string_view, std::string_view> kSystemTransactions[] = {
      {"RLNS", "RLENS0"}, {"RL0A", "RLENSA"}, {"RLN1", "RLN001"}, {"RL01", "RLENS1"},
      {"RL0C", "RLENSC"}, {"RL02", "RLENS2"}, {"RL0D", "RLENSD"}, {"RL03", "RLENS3"},
      {"RL0E", "RLENSE"}, {"RL04", "RLENS4"}, {"RL0F", "RLENSF"}, {"RL0B", "RLENSB"},
      {"RL05", "RLENS5"}};
  // The terminals defined at construction: the printer.
  static constexpr std::string_view kPrinterTerminal = "RPRN";
  // EIBTRNID of a task run for an external call.
  static constexpr std::string_view kExternalCallTransaction = "XCAL";
  // Generated terminal ids: "G" and three letters or digits, G000 first.
  static constexpr int kGeneratedTerminalIds = 36 * 36 * 36;
  // Idle workers that never retire, so that the first key after a quiet spell finds one.
  static constexpr int kKeptWorkers = 2;

  explicit Server(ServerOptions options);
  ~Server();  // waits for running tasks; queued work is dropped
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // ---- tables ----
  // Transaction id (1-4 characters A-Z 0-9) -> program; replaces an existing definition.
  // Returns false for an invalid id or program name.
  bool defineTransaction(std::string_view transid, std::string_view program);
  // A program found in a library other than <programDirectory>/<NAME>.DLL.
  bool defineProgram(std::string_view name, std::filesystem::path library);
  // A program linked into the server itself (built-in programs and tests).
  bool defineProgram(std::string_view name, cics::ProgramEntry entry);
  // A terminal known before anything connects under its id (START may name it).
  bool defineTerminal(std::string_view termid, bool printer);
  // Takes a terminal out of the table: a START naming it then answers TERMIDERR. False
  // while a device is connected under the id or work for it is queued or running.
  bool removeTerminal(std::string_view termid);

  // ---- terminals ----
  // Returns the terminal id: the requested one when it is valid (1-4 characters A-Z 0-9)
  // and no one is connected under it, else a generated one; empty (nothing connected)
  // when every one of the kGeneratedTerminalIds is in use.
  std::string connectTerminal(std::string_view requestedId, std::shared_ptr<TerminalDevice> device);
  // An attention key at the terminal: queued, then run as the terminal's next task. The
  // pending RETURN TRANSID takes it, whatever the key; otherwise the first word typed on
  // an unformatted screen names the transaction.
  void attention(std::string_view termid, const bms::Inbound& input);
  void attention(std::string_view termid, bms::Inbound&& input);  // kept without a copy
  void attention(std::string_view termid, bms::EncodedInbound&& input);  // decoded by its task's worker
  // Drops the terminal's conversation and its queued attentions, and once no task of it is
  // left, its own temporary-storage queues (names ending in its id) and its entry.
  void disconnect(std::string_view termid);

  // Waits until no task is running or queued (of one terminal, or of all).
  void waitUntilIdle();
  void waitUntilIdle(std::string_view termid);

  // ---- external calls ----
  // Runs the program as a task without a terminal (start code "D") on the calling
  // thread, on the caller's COMMAREA and unit of work, which the caller commits or backs
  // out. The tasks it STARTs are the caller's to queue once that unit of work commits.
  ExternalCallResult runExternalCall(std::string_view program, std::span<char> commarea,
                                     cics::FileCommands& unitOfWork);
  // Queues STARTed tasks, each to run when its terminal is free.
  void queueStarts(std::vector<cics::StartRequest> starts);

  cics::TempStorage& tempStorage();
  const ServerOptions& options() const;

 private:
  struct Terminal;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A resource id of the server's tables: 1 to `maxLength` characters A-Z, 0-9 (trailing
// blanks do not count).
bool validResourceName(std::string_view name, std::size_t maxLength);

}  // namespace server
