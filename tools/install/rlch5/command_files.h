// The files a completed directory dialog writes: the installation command file RLCMD3.CMD,
// the path files, and RLCMD5.CMD, which tells where the library went.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rlch5 {

struct Directories {
  std::string program;  // each 80 characters, as validateDirectory gives it
  bool programFromConfig = false;
  std::string dll;
  std::string work;
};

enum class Directory { Program, Dll, Work };

std::vector<std::string> installCommands(const Directories& d);
std::vector<std::string> noticeCommands(const Directories& d);

// The longest directory of that kind the installation can use whole: every line of the
// command files that names it holds it and what follows it, and for the work-data
// directory the file table holds the control file's data-set path in it.
std::size_t longestDirectory(Directory kind);

}  // namespace rlch5
