// Choosing the directories of an installation: each one proved usable by creating the probe
// file RLECI.DLL in it.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rlch5 {

inline constexpr int kAttempts = 3;

// The answer checked: left-justified, its first word upper-cased, 80 characters; nullopt
// when no probe file can be created in it (with the "Try again" text unless this was the
// last attempt).
std::optional<std::string> validateDirectory(std::string_view answer, int attempt, std::ostream& out);

// The program directory from the LIBPATH line of the config file's lines, nullopt when it
// names none in which the probe file can be created.
std::optional<std::string> programDirectoryFromConfig(const std::vector<std::string>& configLines);

// How a directory is asked for.
struct Prompt {
  std::vector<std::string_view> lines;  // shown once, before the first answer
  std::string_view blankAnswer;         // shown after a blank answer
  bool blankAnswerOnLastAttempt;
};
// Up to three answers read from `in`; the checked directory, or nullopt after three
// failed attempts (with the "start from the beginning" text).
std::optional<std::string> askDirectory(const Prompt& prompt, std::istream& in, std::ostream& out);

}  // namespace rlch5
