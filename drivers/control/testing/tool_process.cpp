/*
 * Starts the program with posix_spawn, its standard input and output joined to two pipes, and
 * talks to it through stdio streams on the other ends. Requests go out through send, answers come
 * back through nextLine, on which the other reading methods rest. pid_ is above zero only while
 * there is a child still to be waited for. If a pipe cannot be made, both streams stay null, so
 * sending does nothing and reading reports the end.
 */
#include "control/testing/tool_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

extern char** environ;

namespace control::testing {

ToolProcess::ToolProcess(const std::string& program, std::vector<std::string> args,
                         std::vector<std::string> environment, const std::string& directory) {
  // A tool that ends before it has read every line must not take the test with it.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> settings;
  for (const std::string& e : environment) {
    // The name keeps its equals sign so that one name cannot match a longer one: A=1, AB=2, A=3
    // leaves AB=2, A=3.
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(settings, [&](const std::string& kept) { return kept.starts_with(name); });
    settings.push_back(e);
  }
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string_view(*e).starts_with("ASAN_") || std::string_view(*e).starts_with("UBSAN_") ||
        std::string_view(*e).starts_with("TSAN_"))
      settings.emplace_back(*e);

  int toChild[2], fromChild[2];
  if (::pipe(toChild) != 0) return;
  if (::pipe(fromChild) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  // The child must not keep the write end of its own input, or it would never see end of file
  // after closeInput.
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  args.insert(args.begin(), program);
  // These arrays point into the strings of args and settings, which must not change until the
  // spawn.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : settings) envp.push_back(e.data());
  envp.push_back(nullptr);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  // The parent gives up the child's ends too; holding fromChild[1] would keep nextLine from ever
  // meeting the end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  in_ = ::fdopen(toChild[1], "w");
  out_ = ::fdopen(fromChild[0], "r");
}

ToolProcess::~ToolProcess() {
  if (pid_ > 0) kill();
  closeInput();
  if (out_) std::fclose(out_);
}

void ToolProcess::send(const std::string& line) {
  if (!in_) return;
  std::fputs((line + "\n").c_str(), in_);
  std::fflush(in_);
}

std::string ToolProcess::call(const std::string& line) {
  send(line);
  return readLine();
}

void ToolProcess::closeInput() {
  if (in_) std::fclose(in_);
  in_ = nullptr;
}

std::string ToolProcess::readLine() { return nextLine().value_or(std::string()); }

std::optional<std::string> ToolProcess::nextLine() {
  if (!out_) return std::nullopt;
  std::string line;
  int c;
  while ((c = std::fgetc(out_)) != EOF && c != '\n') line += static_cast<char>(c);
  // A last line without a newline still counts, and an empty line is a line: "a\n\nb" gives "a",
  // "", "b", then nullopt.
  if (c == EOF && line.empty()) return std::nullopt;
  return line;
}

std::vector<std::string> ToolProcess::readAll() {
  std::vector<std::string> lines;
  while (auto line = nextLine()) lines.push_back(*line);
  return lines;
}

int ToolProcess::finish() {
  closeInput();
  if (pid_ <= 0) return -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Once waited for, the process id may be reused, so it is forgotten; a second finish returns -1.
  // out_ stays open for output not yet read.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ToolProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace control::testing
