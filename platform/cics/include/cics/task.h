// The task runtime: runs one program chain (XCTL, LINK, RETURN) for one terminal, one
// STARTed request or one external call, implementing the command interface for it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bms/loaded_mapset.h"
#include "bms/stream.h"
#include "cics/api.h"
#include "cics/clock.h"
#include "cics/file_commands.h"
#include "cics/temp_storage.h"

namespace cics {

// A START the task issued: queued by the server once the starting task has ended.
struct StartRequest {
  std::string transid;
  std::string termid;                  // empty: a task without a terminal
  std::optional<std::string> data;     // FROM, for RETRIEVE
};

// What a task needs of the server it runs in. Called from the task's own thread.
class Region {
 public:
  virtual ~Region() = default;
  // The program's entry, loading it on first use; nullptr when it is not installed.
  virtual ProgramEntry findProgram(std::string_view name) = 0;
  // The mapset, its maps checked once when it was loaded; nullptr when it is not installed.
  virtual const bms::LoadedMapset* findMapset(std::string_view name) = 0;
  virtual TempStorage& tempStorage() = 0;
  virtual LocalTime now() = 0;
  virtual bool transactionDefined(std::string_view transid) = 0;
  virtual bool terminalDefined(std::string_view termid) = 0;
};

// Start codes of ASSIGN STARTCODE.
namespace startcode {
inline constexpr std::string_view kTerminal = "TD";
inline constexpr std::string_view kStartedWithData = "SD";
inline constexpr std::string_view kStarted = "S";
inline constexpr std::string_view kExternalCall = "D";
}  // namespace startcode

struct TaskSetup {
  std::string transid;                 // up to 4 characters
  std::string termid;                  // empty: no terminal
  std::string_view startcode = startcode::kTerminal;
  std::string program;                 // the first program of the chain
  Bytes commarea;                      // EIBCALEN bytes; the caller keeps them alive
  std::optional<std::string> startData;
  std::optional<bms::Inbound> input;   // the attention that started the task
  std::function<void(const bms::Outbound&)> terminal;  // empty: no terminal
  FileCommands* files = nullptr;       // nullptr: no file control (files answer NOTOPEN)
  bool ownsUnitOfWork = true;          // false: the caller commits or backs out
};

struct TaskOutcome {
  enum class End {
    Normal,    // RETURN without TRANSID, or the program returned
    Continue,  // RETURN TRANSID: the terminal's next attention goes to nextTransid
    Abend,
  };
  End end = End::Normal;
  std::string nextTransid;
  std::vector<char> nextCommarea;      // exactly the LENGTH the RETURN gave
  std::string abendCode;
  std::string abendMessage;            // the one line shown on the terminal
  // Of a task that abended, only those issued before its last SYNCPOINT.
  std::vector<StartRequest> starts;
};

// Runs the task to its end on the calling thread. Never throws: an abend is an outcome.
// A normal end commits the unit of work, an abend backs it out (when the task owns it) and
// shows the abend message on the terminal. What the task sends is held until its unit of
// work commits (at SYNCPOINT or its end): a terminal never shows what a backout undoes,
// and a task whose commit does not hold shows the abend message in its place.
TaskOutcome runTask(Region& region, TaskSetup setup);

// The line a terminal shows when a task abends.
std::string abendMessage(std::string_view transid, std::string_view code, std::string_view detail);

}  // namespace cics
