// Paths as the old OS wrote them (C:\RL\DATA\RLFILE.VSM): a drive letter, backslashes,
// names that match without regard to case. DriveMap says which host directory stands for
// each drive letter and turns such a path into a host path.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

namespace os {

// Whether an old-OS path begins with a drive letter and a colon (C:\RL, c:RL, C:).
bool namesADrive(std::string_view oldPath);

class DriveMap {
 public:
  // Drive letters are taken without regard to case; a later mapping of a letter replaces
  // the earlier one.
  void map(char drive, std::filesystem::path hostDirectory);
  bool maps(char drive) const;

  // The host path of an old-OS path. A path without a drive letter lies on defaultDrive.
  // Each name is matched without regard to case against what exists on the host; names
  // that do not exist yet are kept as written. Leading and trailing blanks (and trailing
  // X'00') are ignored. Returns nullopt for an unmapped drive, an empty path, a control
  // character, a ".." that would leave the drive's directory, or a path that leaves it
  // through a symbolic link (or meets a link that leads nowhere).
  std::optional<std::filesystem::path> resolve(std::string_view oldPath, char defaultDrive = 'C') const;

 private:
  std::map<char, std::filesystem::path> drives_;
};

}  // namespace os
