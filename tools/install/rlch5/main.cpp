// RLCH5: the installer's directory dialog. Finds the program directory (a LIBPATH directory
// of C:\CONFIG.SYS, or one the user types), asks for the DLL and work-data directories, and
// writes the installation command files. The outcome is carried by the command files, and
// by the return code: 0 when the installation command file was written, else
// kNotWrittenReturnCode, so that a script does not go on to install.
#include <iostream>
#include <string>

#include "command_files.h"
#include "directories.h"
#include "install/install_files.h"
#include "messages.h"
#include "os/line_file.h"

namespace {

using namespace rlch5;
namespace in = install;

constexpr int kNotWrittenReturnCode = 1;

void terminated(std::string_view text) { std::cout << text << kContact << std::endl; }

// Once the dialog has run, RLCMD2.CMD cannot start it again until RLCMD1 runs anew.
void endOfRun() {
  in::writeUnableToContinue(std::string(in::kStartCommands));
  in::emptyFile(std::string(in::kMarkerFile));
}

bool writeFiles(const Directories& d) {
  const std::vector<std::string> commands = installCommands(d);
  if (!in::writeLines(std::string(in::kInstallCommands), commands)) {
    terminated(kTerminatedRc3);
    in::writeUnableToContinue(std::string(in::kStartCommands));
    in::emptyFile(std::string(in::kMarkerFile));
    in::writeUnableToContinue(std::string(in::kInstallCommands));
    return false;
  }
  std::cout << std::string(13, ' ') << '\n' << kPleaseWait << std::endl;
  in::writeLines(std::string(in::kDllPathFile), {d.dll});
  in::writeLines(std::string(in::kWorkPathFile), {d.work});
  in::writeLines(std::string(in::kNoticeCommands), noticeCommands(d));
  endOfRun();
  return true;
}

// Gives up, when no usable directory was given in three attempts.
bool givenUp() {
  in::writeUnableToContinue(std::string(in::kInstallCommands));
  endOfRun();
  return false;
}

// True when the installation command file was written.
bool chooseDirectories() {
  Directories d;
  if (const auto config = in::hostPath("C:\\CONFIG.SYS"))
    if (auto file = os::LineFile::openInput(*config))
      if (auto found = programDirectoryFromConfig(file->readAll(), std::cout)) {
        d.program = *found;
        d.programFromConfig = true;
      }
  const std::string fourSpaces(4, ' ');
  const std::string thirteenSpaces(13, ' ');
  if (!d.programFromConfig) {
    auto typed = askDirectory({{fourSpaces, kProgramPrompt, fourSpaces}, kProgramPrompt, false, longestDirectory(Directory::Program)}, std::cin, std::cout);
    if (!typed) return givenUp();
    d.program = *typed;
  }
  auto dll = askDirectory({{thirteenSpaces, kDllSample, kDllNotice, thirteenSpaces}, kDllPrompt, false, longestDirectory(Directory::Dll)}, std::cin,
                          std::cout);
  if (!dll) return givenUp();
  d.dll = *dll;
  auto work = askDirectory({{thirteenSpaces, kWorkSample, thirteenSpaces}, kWorkPrompt, true, longestDirectory(Directory::Work)}, std::cin, std::cout);
  if (!work) return givenUp();
  d.work = *work;
  return writeFiles(d);
}

}  // namespace

int main() {
  auto marker = os::LineFile::openInput(std::string(in::kMarkerFile));
  if (!marker) {
    terminated(kTerminatedRc1);
    in::writeUnableToContinue(std::string(in::kStartCommands));
    in::emptyFile(std::string(in::kMarkerFile));
    in::writeUnableToContinue(std::string(in::kInstallCommands));
    return kNotWrittenReturnCode;
  }
  if (!marker->readLine()) {
    terminated(kTerminatedRc2);
    in::writeUnableToContinue(std::string(in::kInstallCommands));
    endOfRun();
    return kNotWrittenReturnCode;
  }
  marker.reset();
  return chooseDirectories() ? 0 : kNotWrittenReturnCode;
}
