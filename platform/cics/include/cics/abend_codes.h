// The server's own abend codes: every task the server ends abnormally ends with one of
// these, and the terminal's message names it. A program's own ABEND code is shown as the
// program gave it.
#pragma once

#include <string>
#include <string_view>

namespace cics::abend {

struct CodeInfo {
  std::string_view code;     // 4 characters
  std::string_view meaning;  // shown after the code in the terminal's message
};

inline constexpr CodeInfo kConditionNotHandled{"RCND", "NOT HANDLED"};  // + the condition's name
inline constexpr CodeInfo kProgramNotInstalled{"RPGM", "PROGRAM NOT INSTALLED"};
inline constexpr CodeInfo kProgramFailed{"RXCP", "PROGRAM FAILED"};  // an unexpected C++ exception
inline constexpr CodeInfo kNoCode{"RABN", "ABEND WITHOUT CODE"};      // ABEND with a blank code
inline constexpr CodeInfo kLinkTooDeep{"RLNK", "LINK NESTED TOO DEEP"};
inline constexpr CodeInfo kCommandAfterEnd{"RCMD", "COMMAND AFTER THE PROGRAM ENDED"};
// SEND MAP or RECEIVE MAP of a map that is not there: + the mapset, or the mapset and map.
inline constexpr CodeInfo kMapsetNotInstalled{"RMAP", "MAPSET NOT INSTALLED"};
inline constexpr CodeInfo kMapNotInMapset{"RMAP", "MAP NOT IN MAPSET"};

inline constexpr CodeInfo kAll[] = {kConditionNotHandled, kProgramNotInstalled, kProgramFailed,
                                     kNoCode,              kLinkTooDeep,         kCommandAfterEnd,
                                     kMapsetNotInstalled,  kMapNotInMapset};

}  // namespace cics::abend

namespace cics {

// Thrown by a layer under the command interface (file control's lock waits, for one) to end
// the task abnormally with its own code. Not a std::exception, so that a program's
// handlers do not catch it by accident.
struct TaskAbend {
  std::string_view code;    // 4 characters, one of the layer's own table
  std::string detail;       // shown after the code
};

}  // namespace cics
