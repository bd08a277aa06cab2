// RLCH6: the installer's last step. Empties its temporary files; it never deletes them.
#include "install/install_files.h"

int main() {
  for (std::string_view file : {install::kMarkerFile, install::kDllPathFile, install::kWorkPathFile,
                                install::kStartCommands, install::kInstallCommands})
    install::emptyFile(std::string(file));
  return 0;
}
