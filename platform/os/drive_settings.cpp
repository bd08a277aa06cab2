#include "os/drive_settings.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace os {

DriveMap drivesFromEnvironment() {
  DriveMap drives;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("RECLENS_DRIVE_") + letter;
    if (const char* directory = std::getenv(name.c_str()); directory && *directory) drives.map(letter, directory);
  }
  return drives;
}

std::optional<std::filesystem::path> hostPathOf(const DriveMap& drives, std::string_view oldPath,
                                                const std::filesystem::path& currentDirectory) {
  std::string_view path = oldPath;
  while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
  const bool onADrive = namesADrive(path) || (!path.empty() && (path.front() == '\\' || path.front() == '/'));
  if (onADrive) return drives.resolve(path, 'C');
  // The current directory as a drive of its own, with the same matching and the same
  // refusal of a ".." that would leave it.
  DriveMap here;
  here.map('.', currentDirectory);
  return here.resolve(path, '.');
}

}  // namespace os
