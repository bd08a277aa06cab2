// Which host directory stands for each drive letter of the command-line tools: the
// settings RECLENS_DRIVE_C ... RECLENS_DRIVE_Z, each naming a host directory. A drive
// without a setting is not there, so no path the user types can reach outside the
// directories so named.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "os/drive_path.h"

namespace os {

DriveMap drivesFromEnvironment();

// The host path of a path the old OS would take from a command line: with a drive letter
// or a leading backslash on its drive (C: when none is given), otherwise in
// currentDirectory. nullopt as DriveMap::resolve.
std::optional<std::filesystem::path> hostPathOf(const DriveMap& drives, std::string_view oldPath,
                                                const std::filesystem::path& currentDirectory);

}  // namespace os
