// What the installer's steps share: the files they write in the installation's current
// directory, as line-sequential text of 80-character lines, and the paths the user gives
// them, in the old OS's form.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/drive_path.h"

namespace install {

inline constexpr std::size_t kLineWidth = 80;

// The installer's files.
inline constexpr std::string_view kMarkerFile = "RLCMD3F.CBL";
inline constexpr std::string_view kDllPathFile = "RLDLL.CBL";
inline constexpr std::string_view kWorkPathFile = "RLVSM.CBL";
inline constexpr std::string_view kStartCommands = "RLCMD2.CMD";
inline constexpr std::string_view kInstallCommands = "RLCMD3.CMD";
inline constexpr std::string_view kNoticeCommands = "RLCMD5.CMD";
inline constexpr std::string_view kLoadFile = "RLRDOFL.CBL";
inline constexpr std::string_view kLoadLog = "RLLOGFL.CBL";
// The file the directory dialog makes, and removes again, to prove a directory takes files:
// a name no file of an installation bears, so that no file that exists is ever changed.
inline constexpr std::string_view kProbeName = "RLCH5.TMP";
// The logo command files of an installation medium: one shown as an installation begins
// and again once its files are loaded, one as it ends.
inline constexpr std::string_view kLogoCommands = "RLLOGO.CMD";
inline constexpr std::string_view kClosingLogoCommands = "RLLOGO1.CMD";
// The control file's data set, in the work-data directory.
inline constexpr std::string_view kControlDataSet = "RLFILE.VSM";

// What a medium holds besides RLECI.DLL and the installation data, and what an
// installation copies into the DLL directory: the layout preprocessor, and the program
// libraries the server loads (the two file drivers, the online programs, the short-stem
// online programs, the date subprogram, the screens' mapsets and the printed pages'
// mapsets). Each family is a pattern that only its own files match, so that a medium
// without one is found out by the copy that finds none.
inline constexpr std::string_view kPreprocessorFiles = "*SLAY.*";
inline constexpr std::string_view kProgramLibraries[] = {"RLF*.DLL", "RLENS*.DLL",  "RLN*.DLL",
                                                         "DAY*.DLL", "RLMAPM*.DLL", "RLPR*M.DLL"};

// The text blank-padded or cut to width.
std::string fitted(std::string_view text, std::size_t width = kLineWidth);
// The characters up to the first space.
std::string_view firstWord(std::string_view text);
bool blank(std::string_view text);

// Creates (or truncates) the file and writes the lines, each fitted to 80 characters;
// false when the file cannot be created or written.
bool writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines);
// The command file that only shows that the installation cannot go on.
bool writeUnableToContinue(const std::filesystem::path& file);
// The file, made empty (or created so).
void emptyFile(const std::filesystem::path& file);

// Where an old-OS path lies on the host (the drives are the RECLENS_DRIVE_<letter>
// settings); nullopt when no setting gives it a place.
std::optional<std::filesystem::path> hostPath(std::string_view oldPath);
// Creates the file an old-OS path names, only when no file bears that name, and removes it
// again: true when that worked, which proves that its directory takes files.
bool probeFile(std::string_view oldPath);

}  // namespace install
