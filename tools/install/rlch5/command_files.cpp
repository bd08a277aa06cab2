/*
 * Builds the text of RLCMD3.CMD and RLCMD5.CMD from the chosen directories, and works out how long
 * each directory may be. Both tasks use the same lines, in which a directory is a placeholder
 * between two pieces of text. A limit therefore follows any change to the wording.
 */
#include "command_files.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "files/file_table.h"
#include "install/install_files.h"

namespace rlch5 {
namespace {

// A line of a command file: text, then a directory's first word (when it names one), then
// more text.
struct Line {
  std::string before;
  std::optional<Directory> directory = std::nullopt;
  std::string after = {};
};

std::vector<Line> installLines() {
  using enum Directory;
  // A probe file the dialog could not remove.
  const std::string probe = "\\" + std::string(install::kProbeName) + " > RLRESP";
  // The order matters: RLCH4 replaces this command file when no server answers, so the copies of
  // data and programs stand after its call. An existing RLFILE.VSM in the work directory leads to
  // NEXT1 and is kept.
  std::vector<Line> lines{{"@ECHO OFF"},
                          {"DEL ", Work, probe},
                          {"DEL ", Dll, probe},
                          {"COPY RLECI.DLL ", Program, "\\*.*  > RLRESP"},
                          {"CALL RLCH4"},
                          {"CLS"},
                          {"ECHO *  Copying files"},
                          {"ECHO."},
                          {"ECHO *  Data file ***********"},
                          {"IF EXIST ", Work, "\\" + std::string(install::kControlDataSet) + " GOTO NEXT1"},
                          {"COPY *LFILE.VSM ", Work, "\\*.*"},
                          {"ECHO."},
                          {"GOTO NEXT2"},
                          {":NEXT1"},
                          {"ECHO * ", Work, "\\" + std::string(install::kControlDataSet) + " exist. Not rewritten"},
                          {":NEXT2"},
                          {"ECHO."},
                          {"ECHO *  Layout preprocessor *"},
                          {"COPY   " + std::string(install::kPreprocessorFiles) + " ", Dll, "\\*.*"},
                          {"ECHO."},
                          {"ECHO *  DLL's    ***********"}};
  for (std::string_view family : install::kProgramLibraries)
    lines.push_back({"COPY " + std::string(family) + " ", Dll, "\\*.* "});
  for (const char* text : {"CLS", "ECHO *  Updating system files. Please wait.", "CALL RLCH7", "CALL RLLOGO",
                           "CALL RLCMD5", "CALL RLLOGO1"})
    lines.push_back({text});
  return lines;
}

const Line kNoticeFromConfig{"ECHO *  File RLECI.DLL has been put in ", Directory::Program};

// The directories are padded to 80 characters; only the first word is taken, so that the text
// after it follows at once, as in C:\RL\*.*.
std::string nameOf(const Directories& d, Directory kind) {
  const std::string& directory = kind == Directory::Program ? d.program : kind == Directory::Dll ? d.dll : d.work;
  return std::string(install::firstWord(directory));
}

std::string text(const Line& line, const Directories& d) {
  return line.before + (line.directory ? nameOf(d, *line.directory) : "") + line.after;
}

}  // namespace

std::vector<std::string> installCommands(const Directories& d) {
  std::vector<std::string> result;
  for (const Line& line : installLines()) result.push_back(text(line, d));
  return result;
}

std::vector<std::string> noticeCommands(const Directories& d) {
  // RLCMD3.CMD calls RLCMD5 in either case, so there are lines to write even when there is nothing
  // to tell.
  if (!d.programFromConfig) return {"@ECHO OFF", "@ECHO OFF"};
  return {"@ECHO OFF", text(kNoticeFromConfig, d),
          "ECHO * You can move it to any directory specified in LIBPATH of CONFIG.SYS"};
}

std::size_t longestDirectory(Directory kind) {
  std::vector<Line> lines = installLines();
  lines.push_back(kNoticeFromConfig);
  std::size_t longest = std::numeric_limits<std::size_t>::max();
  for (const Line& line : lines) {
    // A line without a directory compares unequal to every kind and is skipped too.
    if (line.directory != kind) continue;
    // Blanks at the end of a line may be cut; nothing else may.
    const std::size_t around = line.before.size() + line.after.find_last_not_of(' ') + 1;
    // For Work the tightest line is the "exist. Not rewritten" one: 7 characters before and 32
    // after leave 80 - 39 = 41. writeLines would cut whatever runs past 80.
    longest = std::min(longest, install::kLineWidth - around);
  }
  // The backslash and the 10 characters of RLFILE.VSM take 11 from the field's width.
  if (kind == Directory::Work)
    longest = std::min(longest, static_cast<std::size_t>(files::FileTableEntry::kDataSetName.width) -
                                    install::kControlDataSet.size() - 1);
  return longest;
}

}  // namespace rlch5
