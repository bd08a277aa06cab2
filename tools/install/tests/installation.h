// A scratch installation for the installer's tests: the installation directory (the steps'
// current directory, the medium's files) and drive C:, a directory of its own; each step
// run as a process with its answers on standard input.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "control/testing/tool_process.h"
#include "os/line_file.h"

namespace install::testing {

namespace fs = std::filesystem;

struct StepRun {
  std::vector<std::string> output;  // lines without their line ends
  int returnCode;
};

class Installation {
 public:
  // Drive C: is a directory of the scratch installation unless driveC names another.
  explicit Installation(const std::string& name, fs::path driveC = {})
      : root_(fs::temp_directory_path() / ("reclens-setup-" + name + "-" + std::to_string(::getpid()))),
        driveC_(driveC.empty() ? root_ / "c" : std::move(driveC)) {
    fs::remove_all(root_);
    fs::create_directories(setup());
    fs::create_directories(driveC_);
  }
  ~Installation() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path setup() const { return root_ / "setup"; }
  const fs::path& driveC() const { return driveC_; }
  fs::path onC(const std::string& relative) const { return driveC() / relative; }

  // Settings every step gets besides `environment`.
  std::vector<std::string> environment(std::vector<std::string> more = {}) const {
    std::vector<std::string> settings{"RECLENS_DRIVE_C=" + driveC().string(),
                                      "RECLENS_PROGRAM_PATH=" + std::string(RECLENS_BINARY_DIR) + "/bin"};
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
  }

  StepRun run(const std::string& step, const std::vector<std::string>& answers = {},
              std::vector<std::string> more = {}, std::vector<std::string> args = {}) const {
    control::testing::ToolProcess tool(std::string(RECLENS_BINARY_DIR) + "/bin/" + step, std::move(args),
                                       environment(std::move(more)), setup().string());
    for (const std::string& answer : answers) tool.send(answer);
    tool.closeInput();
    StepRun result{tool.readAll(), 0};
    for (std::string& line : result.output)
      if (!line.empty() && line.back() == '\r') line.pop_back();
    result.returnCode = tool.finish();
    return result;
  }

  void write(const std::string& name, const std::string& content) const {
    std::ofstream(setup() / name, std::ios::binary) << content;
  }
  // The lines of a file of the installation directory, without their line ends.
  std::vector<std::string> lines(const std::string& name) const { return linesOf(setup() / name); }
  static std::vector<std::string> linesOf(const fs::path& path) {
    auto file = os::LineFile::openInput(path);
    return file ? file->readAll() : std::vector<std::string>{};
  }
  // The same with trailing blanks dropped.
  std::vector<std::string> text(const std::string& name) const {
    std::vector<std::string> result = lines(name);
    for (std::string& line : result) line.erase(line.find_last_not_of(' ') + 1);
    return result;
  }

 private:
  fs::path root_;
  fs::path driveC_;
};

}  // namespace install::testing
