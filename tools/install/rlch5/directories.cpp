/*
 * Gets a directory from the LIBPATH line or from typed answers, and accepts it only once a probe
 * file has been created in it and removed. Both ways check the drive and the length first, so
 * nothing is created for a name that fails there. An accepted directory is returned padded to 80
 * characters, so a name built from it must start from its first word.
 */
#include "directories.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "install/install_files.h"
#include "messages.h"
#include "os/drive_path.h"

namespace rlch5 {
namespace {

constexpr std::size_t kProbeNameWidth = 65;
constexpr std::size_t kEntries = 30;
constexpr std::size_t kEntryWidth = 30;

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string probeName(std::string_view directory) {
  return std::string(install::firstWord(directory)) + "\\" + std::string(install::kProbeName);
}

}  // namespace

std::optional<std::string> validateDirectory(std::string_view answer, int attempt, std::size_t longest,
                                             std::ostream& out) {
  // Left-justified before it is fitted to the field, so that leading blanks cut nothing.
  const std::size_t start = answer.find_first_not_of(' ');
  std::string checked(start == std::string_view::npos ? std::string_view{} : answer.substr(start));
  // Only the first word is the directory; what follows stays as typed and is left out of the probe
  // name.
  for (char& c : checked) {
    if (c == ' ') break;
    c = upperLetter(c);
  }
  if (!os::namesADrive(checked)) {
    out << kPathWithoutDrive << std::endl;
    if (attempt != kAttempts) out << kTryAgain << std::endl;
    return std::nullopt;
  }
  // A directory cut to fit the probe name or the command files would be another one.
  longest = std::min({longest, install::kLineWidth, kProbeNameWidth - install::kProbeName.size() - 1});
  // The probe name leaves 65 - 9 - 1 = 55 characters, so a larger limit from the command files
  // comes down to 55.
  if (install::firstWord(checked).size() > longest) {
    out << kPathTooLong << longest << kCharacters << std::endl;
    if (attempt != kAttempts) out << kTryAgain << std::endl;
    return std::nullopt;
  }
  checked = install::fitted(checked);
  if (install::probeFile(probeName(checked))) return checked;
  if (attempt != kAttempts) out << kTryAgain << std::endl;
  return std::nullopt;
}

std::optional<std::string> programDirectoryFromConfig(const std::vector<std::string>& configLines,
                                                      std::ostream& out) {
  for (const std::string& original : configLines) {
    // The whole line: an entry cut at the end of a line buffer would be another directory.
    std::string line = original;
    for (char& c : line) c = upperLetter(c);
    if (line.find("REM") != std::string::npos) continue;
    const std::size_t found = line.find("LIBPATH");
    if (found == std::string::npos) continue;

    // This line decides. The character after LIBPATH (normally '=') is passed over.
    std::vector<std::string> entries;
    // LIBPATH has 7 characters; the min keeps substr from throwing when the line ends right after
    // it.
    std::string_view rest = std::string_view(line).substr(std::min(line.size(), found + 8));
    while (entries.size() < kEntries) {
      const std::size_t semicolon = rest.find(';');
      // An empty stretch between two semicolons still counts towards the 30 entries.
      entries.emplace_back(trimmed(rest.substr(0, semicolon)));
      if (semicolon == std::string_view::npos) break;
      rest.remove_prefix(semicolon + 1);
    }
    // The last entry is tried first: for C:\A;.;D:\B it probes D:\B and, only if that fails,
    // passes over the dot and probes C:\A.
    for (std::size_t i = entries.size(); i-- > 0;) {
      std::string entry = entries[i];
      // A blank entry names no directory; "." is the current one, never a LIBPATH home.
      if (entry.empty() || entry == ".") continue;
      if (entry.size() > kEntryWidth || entry.find_first_of(" \t") != std::string::npos || !os::namesADrive(entry)) {
        out << kEntryPassedOver << entry << std::endl;
        continue;
      }
      if (entry.back() == '\\') entry.pop_back();
      if (install::probeFile(probeName(entry))) return install::fitted(entry);
    }
    // No later LIBPATH line is read, even when no entry of this one worked.
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> askDirectory(const Prompt& prompt, std::istream& in, std::ostream& out) {
  for (std::string_view line : prompt.lines) out << line << '\n';
  out << std::flush;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    std::string answer;
    // At end of input each attempt counts as a blank answer, so the loop still ends after three.
    if (!std::getline(in, answer)) answer.clear();
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    if (install::blank(answer)) {
      // After the last attempt no answer follows, so the prompt's flag decides whether its text is
      // shown once more.
      if (attempt < kAttempts || prompt.blankAnswerOnLastAttempt) out << prompt.blankAnswer << std::endl;
      continue;
    }
    if (auto directory = validateDirectory(answer, attempt, prompt.longest, out)) return directory;
  }
  out << kStartAgain << std::endl;
  return std::nullopt;
}

}  // namespace rlch5
