// A runner for the old OS's command files (NAME.CMD), with the commands the installer's
// command files use: ECHO (ECHO OFF, ECHO., ECHO text), CALL of a command file or a
// program, VOL, DEL, COPY (wildcards in the source name), IF [NOT] EXIST path command,
// GOTO label and :label, CLS, and "> FILE" sending a command's output to a file.
//
// Nothing of a command file reaches a host shell: every command is carried out here, and a
// program is started by its own path with the words of its line as arguments. Old-OS paths
// go through the drive map; names without a drive lie in the current directory.
//
// As the old processor did, the file is read anew before each line, at the place where the
// previous line ended, so that a program that rewrites the running command file changes
// what runs next.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "os/drive_path.h"

namespace os {

// A file name against a pattern of the old OS: '*' and '?', without regard to case, and a
// name without an extension taken as NAME. as well, so that NAME.* and *. match it.
bool fileNameMatches(std::string_view pattern, std::string_view name);

struct CommandFileOptions {
  std::filesystem::path directory;  // the current directory
  DriveMap drives;
  // Where CALL finds a program that is not a command file: NAME, matched without regard to
  // case.
  std::vector<std::filesystem::path> programDirectories;
  std::string volumeLabel = "RECLENS";
};

class CommandFileRunner {
 public:
  CommandFileRunner(CommandFileOptions options, std::ostream& out);

  // Runs NAME or NAME.CMD of the current directory; the return code of the last program
  // it started, nested command files included (0 when none), or 1 when there is no such
  // file.
  int run(std::string_view name);

 private:
  struct Line;
  void execute(const std::string& command, const std::filesystem::path& file, std::size_t& next);
  void echo(std::string_view text, const std::string& redirect);
  void call(std::string_view words, const std::string& redirect);
  void del(std::string_view path, const std::string& redirect);
  void copy(std::string_view words, const std::string& redirect);
  std::filesystem::path findCommandFile(std::string_view name) const;
  std::filesystem::path findProgram(std::string_view name) const;

  CommandFileOptions options_;
  std::ostream& out_;
  int lastReturnCode_ = 0;
};

}  // namespace os
