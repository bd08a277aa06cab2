// The frame every screen program follows (ConversationMain) and the routines its branches
// end with (SendScreen, ReceiveScreen, SendMessageText, ContinueConversation, EndTask,
// TransferControl, DeleteTerminalQueue, ReadControlRecord).
//
// A program describes itself once as a ScreenProgram and supplies its branches as
// ScreenHandlers; its entry is then
//
//     RECLENS_PROGRAM(RLENS0) {
//       MainMenu menu;                       // the task's working fields
//       online::conversationMain(cics, kMainMenu, menu);
//     }
//
// Each task gets a fresh Conversation: the working copy of the SessionCommarea, the
// symbolic map (all X'00', so that unset fields go out with the map's own values), the
// cursor and the response of the last RESP command. A handler that returns has the screen
// sent and the conversation continued, and conversationMain returns once it has issued that
// RETURN (the program's entry ends with it); the routines marked [[noreturn]] end the
// program's part of the task, so nothing after them runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bms/map.h"
#include "cics/api.h"
#include "online/session_commarea.h"
#include "online/transfer.h"

namespace online {

class ScreenHandlers;

// What the frame and the routines need to know of one screen program.
struct ScreenProgram {
  std::string_view program;        // e.g. "RLENS0"
  std::string_view transid;        // the transaction its RETURN names: "RLNS"
  const bms::MapDef* map;          // its screen, in
  std::string_view mapset;         //   this mapset
  std::string_view messageField;   // the map field TransferControl and setMessage write
  // The text an entry without a COMMAREA answers with; empty: ScreenHandlers::started.
  std::string_view startText{};
  // RETURN TRANSID length (the menu passes 80).
  int returnLength = SessionCommarea::kLength;
  // SEND MAP CURSOR without a value: the field whose length is -1 (the menu only).
  bool cursorSymbolic = false;
  // Key-help line moved into keyHelpField before every SEND MAP; empty: the program's own.
  std::string_view keyHelpField{};
  std::string_view keyHelp{};
  // transferState 'N' makes an entry by XCTL a resumed conversation.
  bool resumesAfterFailedTransfer = false;
  // transferState 'X' ends the entry with "TASK TERMINATED. CHECK PROGRAM '<this>'";
  // empty: 'X' is not looked at.
  std::string_view terminatedProgram{};
  // Queue (prefix + terminal id) deleted before every SEND TEXT: the pick lists' list.
  std::string_view textDeletesQueue{};
};

inline constexpr int kMessageTextLength = 79;

// Terminal queues: a 4-character prefix and the terminal id.
namespace queue_prefix {
inline constexpr std::string_view kRecordLocator = "RLQ1";
inline constexpr std::string_view kPickList = "RLQA";
inline constexpr std::string_view kPickListSaved = "RLBA";
inline constexpr std::string_view kLayoutPickList = "RLN1";
inline constexpr std::string_view kRecordViewSaved = "RLN0";
}  // namespace queue_prefix

// ---- routines that need no conversation (the print program uses them too) --------------

std::string terminalQueueName(const cics::Eib& eib, std::string_view prefix);
// DeleteTerminalQueue: a queue that does not exist is no error.
void deleteTerminalQueue(cics::Api& cics, std::string_view prefix);
// SendMessageText: 79 characters (blank-padded), ERASE and FREEKB, or ERASE and PRINT on a
// printer. A condition abends the task.
void sendMessageText(cics::Api& cics, std::string_view text, bool print = false);
// ReadControlRecord: READ RLFILE INTO the 150-byte record whose first 25 bytes hold the
// key; the record found replaces it. The caller tests the response (and, after GTEQ, the
// key found).
cics::Resp readControlRecord(cics::Api& cics, std::span<char> record,
                             cics::KeyMatch match = cics::KeyMatch::Equal);

// ---- one task of a screen program ------------------------------------------------------

class Conversation {
 public:
  Conversation(cics::Api& api, const ScreenProgram& program);

  cics::Api& cics;
  const ScreenProgram& program;
  SessionCommareaCopy commarea;
  bms::SymbolicMap map;
  int cursor = 0;                       // screen position, row * 80 + column
  cics::Resp resp = cics::Resp::Normal; // of the last command a routine issued with RESP

  cics::Eib& eib() { return cics.eib(); }
  std::uint8_t aid() { return eib().eibaid; }

  // The message line := text, blank-padded.
  void setMessage(std::string_view text);
  // Text laid into the message line from its first position; the rest keeps what it held.
  void layMessage(std::string_view text);

  // SendScreen: key help, HeaderDate, HeaderTime, SEND MAP ERASE with the cursor.
  cics::Resp sendScreen();
  // ReceiveScreen: RECEIVE MAP into the symbolic map (a MAPFAIL leaves it as it was).
  cics::Resp receiveScreen();
  void sendMessageText(std::string_view text);
  // RETURN TRANSID of the program's own transaction with the working copy.
  cics::ReturnOptions continuation();
  [[noreturn]] void continueConversation();
  [[noreturn]] void endTask();
  [[noreturn]] void sendAndContinue();
  [[noreturn]] void endWithText(std::string_view text);

  // TransferControl: XCTL to target with the first `length` bytes of the working copy; on
  // failure reported as `failure` says.
  [[noreturn]] void transferControl(std::string_view target, const TransferFailure& failure,
                                    int length = SessionCommarea::kLength);
  // The two halves, for programs with steps of their own between them: the XCTL (returns
  // only when it failed), and the report.
  cics::Resp tryTransfer(std::string_view target, int length = SessionCommarea::kLength);
  [[noreturn]] void reportTransferFailure(std::string_view target, const TransferFailure& failure);

  void deleteTerminalQueue(std::string_view prefix) { online::deleteTerminalQueue(cics, prefix); }
  std::string terminalQueue(std::string_view prefix) { return terminalQueueName(eib(), prefix); }

 private:
  friend void conversationMain(cics::Api& cics, const ScreenProgram& program, ScreenHandlers& handlers);
  // Issues the RETURN and leaves the program's part of the task.
  [[noreturn]] void end(const cics::ReturnOptions& ret);
  bool inFrame_ = false;  // conversationMain runs it: the frame takes the way out
};

// A program's branches.
class ScreenHandlers {
 public:
  virtual ~ScreenHandlers() = default;
  // Entry without a COMMAREA, for a program without a start text (the menu).
  virtual void started(Conversation&) {}
  // After the intake, before transferState is looked at: the list and record programs
  // leave on CLEAR here.
  virtual void entered(Conversation&) {}
  // Before the "TASK TERMINATED" text of transferState 'X'.
  virtual void terminating(Conversation&) {}
  // Whether this entry is a first display; by default, whether it came by XCTL (after
  // the transferState rule). The selection screens decide by screenTag.
  virtual bool isFirstDisplay(Conversation&, bool enteredByXctl) { return enteredByXctl; }
  virtual void firstDisplay(Conversation&) = 0;
  // After ReceiveScreen (its response in Conversation::resp): the attention-key dispatch.
  virtual void resumed(Conversation&) = 0;
};

// ConversationMain: start test, intake, transfer state, first display or resumed
// conversation; a handler that returns has its screen sent and the conversation continued.
// It returns only after its own last RETURN, and the entry returns straight after it.
void conversationMain(cics::Api& cics, const ScreenProgram& program, ScreenHandlers& handlers);

// What a program typed on a clear screen answers (ScreenProgram::startText).
namespace start_text {
inline constexpr std::string_view kFromTransaction = "START 'RECLENS' FROM TRANSACTION 'RLNS'";  // RLENSA, RLN001, RLENS1, RLENSC
inline constexpr std::string_view kWithTransaction = "START 'RECLENS' WITH TRANSACTION 'RLNS'";  // RLENS2, RLENSD, RLENS3, RLENSE
inline constexpr std::string_view kWith = "START 'RECLENS' WITH 'RLNS'";                     // RLENS4, RLENSF, RLENSB
}  // namespace start_text

// The texts of the frame.
inline constexpr std::string_view kKeyNotDefinedText = "PRESSED KEY NOT DEFINED";
std::string taskTerminatedText(std::string_view previousProgram);

}  // namespace online
