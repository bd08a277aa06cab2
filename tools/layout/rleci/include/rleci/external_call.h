// A command-line tool's external calls through RLECI: the call step every request of a
// run goes through, the closing call that commits the run's unit of work, and the line a
// tool shows when a call failed.
//
// RLECI is loaded by name along LIBPATH at the first call and stays loaded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "eci/settings.h"
#include "formats/eci_block.h"

namespace rleci {

// The text the tools show for a return code; nullopt for a code without one.
std::optional<std::string_view> returnCodeText(int returnCode);
// Three characters: '-' when negative and its last two digits are not both zero, else a
// blank; then the last two digits. -3 gives "-03", 5 gives " 05".
std::string returnCodeDigits(int returnCode);

struct CallResult {
  std::int16_t returnCode = 0;
  std::string abendCode{};  // empty unless the program abended (or could not run)
  std::string loadError{};  // RLECI could not be loaded: no call was made

  bool failed() const { return returnCode != 0 || !abendCode.empty() || !loadError.empty(); }
  // The 80-character line a tool shows for a failed call ("<text>;ERROR-ID=-03;"); blank
  // when the call did not fail.
  std::string failureLine() const;
  // What the tool ends with after a failed call: the return code, and for an abend that
  // came back with return code 0 that of a transaction abend, so that no failure ends 0.
  int processReturnCode() const;
};

class ExternalCaller {
 public:
  // Calls `program` with `commarea` as the COMMAREA of every call; the user id and password
  // come from `credentials`.
  ExternalCaller(std::string_view program, std::span<char> commarea, eci::Credentials credentials);

  // A request in the run's unit of work (extend mode 1, time-out 60).
  CallResult request();
  // The closing call: the same program with the COMMAREA as the last request left it
  // (extend mode 0, time-out 0); the unit of work ends and is committed.
  CallResult close();
  // Ends the run's unit of work, backed out; the answer comes once it is. Nothing is called
  // when no unit of work was opened.
  CallResult backout();
  // Starts a new run: the block back to binary zeros.
  void clear() { block_.fill('\0'); }

  std::span<const char> block() const { return block_; }

 private:
  CallResult call(int timeout, int extendMode);

  std::string program_;
  std::span<char> commarea_;
  eci::Credentials credentials_;
  std::array<char, formats::EciParameterBlock::kLength> block_{};
};

}  // namespace rleci
