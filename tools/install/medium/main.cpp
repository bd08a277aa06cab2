// rlmedium DIRECTORY: an installation medium in DIRECTORY, made from the build rlmedium
// belongs to: RLECI.DLL, the program libraries the server loads (programs and mapsets),
// the layout preprocessor, the installation data (the load file RLRDOFL.CBL and the
// control file's empty data set RLFILE.VSM; one already there is kept) and the logo
// command files the installation's command files call.
//
// The load holds what this server keeps in tables it reads at start: the file table
// FAACTFTB, with the control file's definition (its data-set path is set at load time to
// the chosen work-data directory). Programs and transactions are the server's own: it finds
// a program as <NAME>.DLL in its program directory, so they need no load.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "control/control_file_setup.h"
#include "files/data_set.h"
#include "files/file_table.h"
#include "install/install_files.h"
#include "install/load_record.h"
#include "os/command_file.h"
#include "os/file_replace.h"

namespace {

namespace fs = std::filesystem;

bool writeLoadFile(const fs::path& medium) {
  const files::FileDefinition control = control::controlFileDefinition();
  const std::string record = install::loadRecord(files::kFileTableName, files::entryKey(control.name, control.group),
                                                 files::encodeEntry(control), files::FileTableEntry::kKeyLength);
  // The load file is read line by line: a binary figure that looks like a line end would
  // cut the record in two.
  if (record.find_first_of("\r\n\x1a") != std::string::npos) {
    std::cerr << "rlmedium: the control file's definition cannot be written as one line\n";
    return false;
  }
  const fs::path file = medium / std::string(install::kLoadFile);
  std::ofstream load(file, std::ios::binary | std::ios::trunc);
  load << record << "\r\n";
  load.close();
  if (!load) std::cerr << "rlmedium: cannot write " << file.string() << "\n";
  return !load.fail();
}

// A medium made again may hold a program somebody runs from it.
bool copyInto(const fs::path& from, const fs::path& medium) {
  std::error_code ec;
  if (os::copyReplacing(from, medium / from.filename(), ec)) return true;
  std::cerr << "rlmedium: cannot copy " << from.string() << ": " << ec.message() << "\n";
  return false;
}

bool writeLogos(const fs::path& medium) {
  for (const auto& [file, text] : {std::pair{install::kLogoCommands, "ECHO *  RECLENS installation"},
                                   std::pair{install::kClosingLogoCommands, "ECHO *  RECLENS installation ended"}})
    if (!install::writeLines(medium / std::string(file), {"@ECHO OFF", text})) {
      std::cerr << "rlmedium: cannot write " << (medium / std::string(file)).string() << "\n";
      return false;
    }
  return true;
}

// The libraries of the build's program directory that the installation copies, each
// family found at least once.
bool copyProgramLibraries(const fs::path& programs, const fs::path& medium) {
  std::vector<fs::path> present;
  std::error_code ec;
  for (fs::directory_iterator it(programs, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) present.push_back(it->path());
  std::sort(present.begin(), present.end());
  for (std::string_view family : install::kProgramLibraries) {
    int copied = 0;
    for (const fs::path& library : present)
      if (os::fileNameMatches(family, library.filename().string())) {
        if (!copyInto(library, medium)) return false;
        ++copied;
      }
    if (copied == 0) {
      std::cerr << "rlmedium: no " << family << " in " << programs.string() << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rlmedium DIRECTORY\n";
    return 2;
  }
  const fs::path medium = argv[1];
  std::error_code ec;
  fs::create_directories(medium, ec);
  if (ec) {
    std::cerr << "rlmedium: cannot create " << medium.string() << ": " << ec.message() << "\n";
    return 1;
  }
  if (!copyInto(RECLENS_RLECI_LIBRARY, medium) || !copyInto(RECLENS_PREPROCESSOR, medium) ||
      !copyProgramLibraries(RECLENS_PROGRAM_DIR, medium) || !writeLoadFile(medium) || !writeLogos(medium))
    return 1;
  files::DataSet::create(medium / std::string(install::kControlDataSet));
  return 0;
}
