#include "directories.h"

#include <istream>
#include <ostream>

#include "install/install_files.h"
#include "messages.h"

namespace rlch5 {
namespace {

constexpr std::size_t kProbeNameWidth = 65;
constexpr std::size_t kConfigLineWidth = 300;
constexpr std::size_t kEntries = 30;
constexpr std::size_t kEntryWidth = 30;

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string probeName(std::string_view directory) {
  return std::string(install::firstWord(directory)) + "\\" + std::string(install::kProbeName);
}

}  // namespace

std::optional<std::string> validateDirectory(std::string_view answer, int attempt, std::ostream& out) {
  const std::size_t start = answer.find_first_not_of(' ');
  std::string checked(start == std::string_view::npos ? std::string_view{} : answer.substr(start));
  for (char& c : checked) {
    if (c == ' ') break;
    c = upperLetter(c);
  }
  checked = install::fitted(checked);
  std::string probe = std::string(install::firstWord(checked).substr(0, kProbeNameWidth)) + "\\" +
                      std::string(install::kProbeName);
  probe.resize(std::min(probe.size(), kProbeNameWidth));
  if (install::createFile(probe)) return checked;
  if (attempt != kAttempts) out << kTryAgain << std::endl;
  return std::nullopt;
}

std::optional<std::string> programDirectoryFromConfig(const std::vector<std::string>& configLines) {
  for (const std::string& original : configLines) {
    std::string line = install::fitted(original, kConfigLineWidth);
    for (char& c : line) c = upperLetter(c);
    if (line.find("REM") != std::string::npos) continue;
    const std::size_t found = line.find("LIBPATH");
    if (found == std::string::npos) continue;

    // This line decides. The character after LIBPATH (normally '=') is passed over.
    std::vector<std::string> entries;
    std::string_view rest = std::string_view(line).substr(std::min(line.size(), found + 8));
    while (entries.size() < kEntries) {
      const std::size_t semicolon = rest.find(';');
      entries.emplace_back(rest.substr(0, std::min(semicolon, kEntryWidth)));
      if (semicolon == std::string_view::npos) break;
      rest.remove_prefix(semicolon + 1);
    }
    std::size_t last = entries.size();
    while (last > 0 && install::blank(entries[last - 1])) --last;
    for (std::size_t i = last; i-- > 0;) {
      std::string entry = entries[i];
      if (install::firstWord(entry) == "." && install::blank(entry.substr(1))) continue;
      // A trailing backslash, the last character the entry shows, is dropped.
      if (const std::size_t end = entry.find_last_not_of(' '); end != std::string::npos && entry[end] == '\\')
        entry.erase(end, 1);
      if (install::createFile(probeName(entry))) return install::fitted(entry);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> askDirectory(const Prompt& prompt, std::istream& in, std::ostream& out) {
  for (std::string_view line : prompt.lines) out << line << '\n';
  out << std::flush;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    std::string answer;
    if (!std::getline(in, answer)) answer.clear();
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    answer = install::fitted(answer);
    if (install::blank(answer)) {
      if (attempt < kAttempts || prompt.blankAnswerOnLastAttempt) out << prompt.blankAnswer << std::endl;
      continue;
    }
    if (auto directory = validateDirectory(answer, attempt, out)) return directory;
  }
  out << kStartAgain << std::endl;
  return std::nullopt;
}

}  // namespace rlch5
