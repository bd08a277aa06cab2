#include "command_files.h"

#include "install/install_files.h"

namespace rlch5 {

std::vector<std::string> installCommands(const Directories& d) {
  const std::string p(install::firstWord(d.program));
  const std::string dll(install::firstWord(d.dll));
  const std::string w(install::firstWord(d.work));
  return {"@ECHO OFF",
          "DEL " + w + "\\RLECI.DLL > RLRESP",
          "DEL " + dll + "\\RLECI.DLL > RLRESP",
          "COPY RLECI.DLL " + p + "\\*.*  > RLRESP",
          "CALL RLCH4",
          "CLS",
          "ECHO *  Copying files",
          "ECHO.",
          "ECHO *  Data file ***********",
          "IF EXIST " + w + "\\RLFILE.VSM GOTO NEXT1",
          "COPY *LFILE.VSM " + w + "\\*.*",
          "ECHO.",
          "GOTO NEXT2",
          ":NEXT1",
          "ECHO * " + w + "\\RLFILE.VSM exist. Not rewritten",
          ":NEXT2",
          "ECHO.",
          "ECHO *  Layout preprocessor *",
          "COPY   *SLAY.* " + dll + "\\*.*",
          "ECHO.",
          "ECHO *  DLL's    ***********",
          "COPY RLF*.DLL " + dll + "\\*.* ",
          "COPY RLE*.DLL " + dll + "\\*.* ",
          "COPY RLN*.DLL " + dll + "\\*.* ",
          "COPY DAY*.DLL " + dll + "\\*.* ",
          "CLS",
          "ECHO *  Updating system files. Please wait.",
          "CALL RLCH7",
          "CALL RLLOGO",
          "CALL RLCMD5",
          "CALL RLLOGO1"};
}

std::vector<std::string> noticeCommands(const Directories& d) {
  if (!d.programFromConfig) return {"@ECHO OFF", "@ECHO OFF"};
  return {"@ECHO OFF", "ECHO *  File RLECI.DLL has been put in " + std::string(install::firstWord(d.program)),
          "ECHO * You can move it to any directory specified in LIBPATH of CONFIG.SYS"};
}

}  // namespace rlch5
