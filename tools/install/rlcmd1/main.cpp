// RLCMD1: the installer's first step. Writes RLCMD2.CMD, which shows the logo, creates the
// marker file that lets the directory dialog run once, and starts that dialog.
#include "install/install_files.h"

int main() {
  install::writeLines(std::string(install::kStartCommands),
                      {"@ECHO OFF", "CALL RLLOGO", "VOL > " + std::string(install::kMarkerFile), "CALL RLCH5"});
  return 0;
}
