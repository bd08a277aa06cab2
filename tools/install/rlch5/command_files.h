// The files a completed directory dialog writes: the installation command file RLCMD3.CMD,
// the path files, and RLCMD5.CMD, which tells where the library went.
#pragma once

#include <string>
#include <vector>

namespace rlch5 {

struct Directories {
  std::string program;  // each 80 characters, as validateDirectory gives it
  bool programFromConfig = false;
  std::string dll;
  std::string work;
};

std::vector<std::string> installCommands(const Directories& d);
std::vector<std::string> noticeCommands(const Directories& d);

}  // namespace rlch5
