// The command interface that every program and driver is written against.
//
// A program is a shared library <NAME>.DLL exporting one entry named like the program:
//
//     extern "C" void RLENS0(cics::Api& cics);
//
// Each command takes an options struct (designated initialisers read like the command:
// cics.read({.file = "RLFILE", .into = area, .length = &length, .ridfld = key, .gteq = true}))
// and returns its response. Issued "with RESP or NOHANDLE" means the program takes the
// returned value; issued "without either" means it passes it to raise(), which turns any
// response but NORMAL into the exception Condition. A Condition the program does not catch
// abends the task. RETURN, a successful XCTL and ABEND end the program: they never return,
// except returnAtEnd, the RETURN a program issues as its very last step.
//
// A LENGTH of 0 on an area the command sends (COMMAREA, FROM) means the whole area; a
// LENGTH beyond the area, or negative, answers LENGERR.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cics/eib.h"
#include "cics/resp.h"

namespace cics {

using Bytes = std::span<char>;
using ConstBytes = std::span<const char>;

// An exceptional condition raised by a command issued without RESP or NOHANDLE.
class Condition : public std::runtime_error {
 public:
  explicit Condition(Resp r);
  Resp resp() const { return resp_; }

 private:
  Resp resp_;
};

// Throws Condition unless r is NORMAL: the form of a command issued without RESP.
void raise(Resp r);

// ---- file control -------------------------------------------------------------------

enum class KeyMatch { Equal, Gteq };

struct ReadOptions {
  std::string_view file{};         // FILE / DATASET name, up to 8 characters
  Bytes into{};                    // INTO area
  int* length = nullptr;           // LENGTH: in, the most to move; out, the record's length
  Bytes ridfld{};                  // key, or the 4-byte big-endian RRN; receives the key found
  int keyLength = 0;               // KEYLENGTH (0 = the file's full key)
  bool generic = false;            // GENERIC: match the first keyLength bytes
  KeyMatch match = KeyMatch::Equal;
  bool rrn = false;                // RIDFLD is a relative record number
  bool rba = false;                // RIDFLD is a relative byte address (refused: INVREQ)
  bool update = false;             // lock the record for REWRITE / DELETE
};

struct WriteOptions {
  std::string_view file{};
  ConstBytes from{};
  int length = 0;                  // LENGTH of the record
  ConstBytes ridfld{};             // key or RRN of the new record
  int keyLength = 0;
  bool rrn = false;
};

struct RewriteOptions {
  std::string_view file{};
  ConstBytes from{};
  int length = 0;
};

struct DeleteOptions {
  std::string_view file{};
  ConstBytes ridfld{};             // empty: delete the record read for update
  int keyLength = 0;
  bool generic = false;
  bool rrn = false;
  int* numrec = nullptr;           // NUMREC: records deleted (generic delete)
};

struct StartbrOptions {
  std::string_view file{};
  ConstBytes ridfld{};
  int keyLength = 0;
  bool generic = false;
  KeyMatch match = KeyMatch::Gteq;
  bool rrn = false;
  int reqid = 0;                   // REQID: more than one browse of a file in one task
};

struct ReadnextOptions {           // READNEXT and READPREV
  std::string_view file{};
  Bytes into{};
  int* length = nullptr;
  Bytes ridfld{};                  // receives the key read; a changed value repositions
  int keyLength = 0;
  bool rrn = false;
  int reqid = 0;
};

struct ResetbrOptions {
  std::string_view file{};
  ConstBytes ridfld{};
  int keyLength = 0;
  bool generic = false;
  KeyMatch match = KeyMatch::Gteq;
  bool rrn = false;
  int reqid = 0;
};

// ---- temporary storage --------------------------------------------------------------

struct WriteqOptions {
  std::string_view queue{};        // up to 8 characters
  ConstBytes from{};
  int length = 0;
  int* item = nullptr;             // out: the item number written; in with rewrite: which item
  bool rewrite = false;
};

struct ReadqOptions {
  std::string_view queue{};
  Bytes into{};
  int* length = nullptr;           // in: the most to move; out: the item's length
  int item = 0;                    // ITEM; 0 = NEXT
  int* numitems = nullptr;         // NUMITEMS: out
};

// ---- program control ----------------------------------------------------------------

struct LinkOptions {
  std::string_view program{};
  Bytes commarea{};                // the caller's storage; the linked program may change it
  int length = 0;
};

struct XctlOptions {
  std::string_view program{};
  ConstBytes commarea{};
  int length = 0;
};

struct ReturnOptions {
  std::string_view transid{};      // empty: the conversation ends
  ConstBytes commarea{};
  int length = 0;
};

// ---- interval control ---------------------------------------------------------------

struct StartOptions {
  std::string_view transid{};
  std::string_view termid{};       // empty: a task without a terminal
  ConstBytes from{};
  int length = 0;
  int interval = 0;                // hhmmss; the programs start with 0
};

struct RetrieveOptions {
  Bytes into{};
  int* length = nullptr;
};

// ---- terminal control and BMS -------------------------------------------------------

struct SendMapOptions {
  std::string_view map{};
  std::string_view mapset{};
  ConstBytes from{};               // the symbolic map
  int length = 0;
  std::optional<int> cursor{};     // a screen position
  bool cursorSymbolic = false;     // CURSOR without a value: the field whose length is -1
  bool erase = false;
  bool freekb = false;
  bool alarm = false;
  bool print = false;
  bool maponly = false;
  bool dataonly = false;
};

struct ReceiveMapOptions {
  std::string_view map{};
  std::string_view mapset{};
  Bytes into{};
};

struct SendTextOptions {
  ConstBytes from{};
  int length = 0;
  bool erase = false;
  bool freekb = false;
  bool print = false;
};

// ---- the interface ------------------------------------------------------------------

class Api {
 public:
  virtual ~Api() = default;

  virtual Eib& eib() = 0;
  // The COMMAREA the program was entered with (EIBCALEN bytes; empty when EIBCALEN is 0).
  // For a LINKed program this is the caller's own storage.
  virtual Bytes commarea() = 0;

  // file control
  [[nodiscard]] virtual Resp read(const ReadOptions&) = 0;
  [[nodiscard]] virtual Resp write(const WriteOptions&) = 0;
  [[nodiscard]] virtual Resp rewrite(const RewriteOptions&) = 0;
  [[nodiscard]] virtual Resp erase(const DeleteOptions&) = 0;  // DELETE
  [[nodiscard]] virtual Resp unlock(std::string_view file) = 0;
  [[nodiscard]] virtual Resp startbr(const StartbrOptions&) = 0;
  [[nodiscard]] virtual Resp readnext(const ReadnextOptions&) = 0;
  [[nodiscard]] virtual Resp readprev(const ReadnextOptions&) = 0;
  [[nodiscard]] virtual Resp resetbr(const ResetbrOptions&) = 0;
  [[nodiscard]] virtual Resp endbr(std::string_view file, int reqid = 0) = 0;
  // Whether a file of this name is defined to the server: NORMAL, or DSIDERR.
  [[nodiscard]] virtual Resp inquireFile(std::string_view file) = 0;
  // Commits the task's unit of work so far.
  [[nodiscard]] virtual Resp syncpoint() = 0;

  // temporary storage
  [[nodiscard]] virtual Resp writeq(const WriteqOptions&) = 0;
  [[nodiscard]] virtual Resp readq(const ReadqOptions&) = 0;
  [[nodiscard]] virtual Resp deleteq(std::string_view queue) = 0;

  // program control
  [[nodiscard]] virtual Resp link(const LinkOptions&) = 0;
  // Returns only when the transfer failed (PGMIDERR, INVREQ, LENGERR).
  [[nodiscard]] virtual Resp xctl(const XctlOptions&) = 0;
  [[noreturn]] virtual void returnTo(const ReturnOptions&) = 0;  // RETURN [TRANSID ...]
  // The same RETURN as the last step of a program, which then returns from its entry at
  // once: the task goes on as after returnTo, without unwinding the program. The program's
  // part is over all the same: a command it issues after it does not run, but ends the
  // program there as returnTo would have. An interface that passes commands on to another
  // and does not pass this one on ends the program by returnTo.
  virtual void returnAtEnd(const ReturnOptions& o) { returnTo(o); }
  [[noreturn]] virtual void abend(std::string_view code) = 0;

  // interval control
  [[nodiscard]] virtual Resp asktime() = 0;  // refreshes EIBDATE and EIBTIME
  [[nodiscard]] virtual Resp start(const StartOptions&) = 0;
  // NOTFND: the task was not started with data; ENDFILE: its data was retrieved already.
  [[nodiscard]] virtual Resp retrieve(const RetrieveOptions&) = 0;
  // ASSIGN STARTCODE: "TD" started at a terminal, "SD" STARTed with data, "S" without,
  // "D" an external call.
  [[nodiscard]] virtual std::string assignStartcode() = 0;

  // terminal control and BMS
  [[nodiscard]] virtual Resp sendMap(const SendMapOptions&) = 0;
  [[nodiscard]] virtual Resp receiveMap(const ReceiveMapOptions&) = 0;
  [[nodiscard]] virtual Resp sendText(const SendTextOptions&) = 0;
};

// The signature of a program's one entry.
using ProgramEntry = void (*)(Api&);

}  // namespace cics

#define RECLENS_PROGRAM(NAME) extern "C" __attribute__((visibility("default"))) void NAME(::cics::Api& cics)
