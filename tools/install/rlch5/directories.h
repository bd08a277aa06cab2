// Choosing the directories of an installation: each one proved usable by creating the probe
// file (install::kProbeName) in it and removing it again.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rlch5 {

inline constexpr int kAttempts = 3;

// The answer checked: left-justified, its first word upper-cased, 80 characters; nullopt
// when it names no drive or its first word is longer than `longest` (nothing is created
// then) or no probe file can be created in it, with the reason and, unless this was the
// last attempt, the "Try again" text.
std::optional<std::string> validateDirectory(std::string_view answer, int attempt, std::size_t longest,
                                             std::ostream& out);

// The program directory from the LIBPATH line of the config file's lines, nullopt when it
// names none in which the probe file can be created. Entries are taken trimmed of blanks;
// one that cannot be used whole (longer than its field, with a blank inside, or without a
// drive) is passed over with a line on `out`.
std::optional<std::string> programDirectoryFromConfig(const std::vector<std::string>& configLines,
                                                      std::ostream& out);

// How a directory is asked for.
struct Prompt {
  std::vector<std::string_view> lines;  // shown once, before the first answer
  std::string_view blankAnswer;         // shown after a blank answer
  bool blankAnswerOnLastAttempt;
  std::size_t longest;                  // the longest directory the installation can use
};
// Up to three answers read from `in`; the checked directory, or nullopt after three
// failed attempts (with the "start from the beginning" text).
std::optional<std::string> askDirectory(const Prompt& prompt, std::istream& in, std::ostream& out);

}  // namespace rlch5
