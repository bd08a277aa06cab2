// rlcmd: runs an installer command file (NAME or NAME.CMD in the current directory) the way
// the old OS's command processor did, with the programs of the directories in
// RECLENS_PROGRAM_PATH (separated by ':') and the drives of the RECLENS_DRIVE_<letter>
// settings.
#include <cstdlib>
#include <iostream>
#include <string>

#include "os/command_file.h"
#include "os/drive_settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rlcmd NAME[.CMD]\n";
    return 2;
  }
  os::CommandFileOptions options;
  options.directory = std::filesystem::current_path();
  options.drives = os::drivesFromEnvironment();
  if (const char* path = std::getenv("RECLENS_PROGRAM_PATH")) {
    std::string rest = path;
    for (std::size_t colon; !rest.empty(); rest = colon == std::string::npos ? "" : rest.substr(colon + 1)) {
      colon = rest.find(':');
      if (colon != 0) options.programDirectories.emplace_back(rest.substr(0, colon));
    }
  }
  os::CommandFileRunner runner(std::move(options), std::cout);
  return runner.run(argv[1]);
}
