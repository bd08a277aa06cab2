// rlmedium DIRECTORY: the installation data of a medium in DIRECTORY: the load file
// RLRDOFL.CBL and the control file's empty data set RLFILE.VSM.
//
// The load holds what this server keeps in tables it reads at start: the file table
// FAACTFTB, with the control file's definition (its data-set path is set at load time to
// the chosen work-data directory). Programs and transactions are the server's own: it finds
// a program as <NAME>.DLL in its program directory, so they need no load.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "control/control_file_setup.h"
#include "files/data_set.h"
#include "files/file_table.h"
#include "install/install_files.h"
#include "install/load_record.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rlmedium DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path medium = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(medium, ec);
  const files::FileDefinition control = control::controlFileDefinition();
  const std::string record = install::loadRecord(files::kFileTableName, files::entryKey(control.name, control.group),
                                                 files::encodeEntry(control), files::FileTableEntry::kKeyLength);
  // The load file is read line by line: a binary figure that looks like a line end would
  // cut the record in two.
  if (record.find_first_of("\r\n\x1a") != std::string::npos) {
    std::cerr << "rlmedium: the control file's definition cannot be written as one line\n";
    return 1;
  }
  std::ofstream load(medium / std::string(install::kLoadFile), std::ios::binary | std::ios::trunc);
  load << record << "\r\n";
  load.close();
  if (!load) {
    std::cerr << "rlmedium: cannot write " << (medium / std::string(install::kLoadFile)).string() << "\n";
    return 1;
  }
  files::DataSet::create(medium / "RLFILE.VSM");
  return 0;
}
