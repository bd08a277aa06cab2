// A command-line tool run as a process of its own for a test: standard input fed line by
// line, standard output read line by line, killed or waited for.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace control::testing {

class ToolProcess {
 public:
  // environment: NAME=value settings, the only ones the tool gets (with the sanitizers'
  // settings of the test); a later setting of a name replaces an earlier one. directory:
  // the tool's current directory, the test's own when empty.
  ToolProcess(const std::string& program, std::vector<std::string> args,
              std::vector<std::string> environment, const std::string& directory = {});
  ~ToolProcess();  // kills the tool if it still runs
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // Sends one line; returns the tool's next line of output (empty once it has ended).
  std::string call(const std::string& line);
  void send(const std::string& line);
  void closeInput();
  // The next line of output: readLine gives an empty one once the tool has closed it,
  // nextLine nullopt.
  std::string readLine();
  std::optional<std::string> nextLine();
  std::vector<std::string> readAll();  // every line up to the end of the output
  // Closes its input and waits: the process return code (0-255), or -1 when it was killed.
  int finish();
  void kill();

 private:
  pid_t pid_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

}  // namespace control::testing
