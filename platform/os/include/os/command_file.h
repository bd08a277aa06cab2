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
//
// A command that cannot be carried out (a CALL of something that is not there, a COPY that
// finds nothing to copy or cannot write a copy, a GOTO without its label, command files
// called more than kMaxNesting deep) ends its file and every file that called it, with a
// line that names the file and the command. A COPY replaces each target by a rename, so
// that a process that has loaded the old file goes on with it.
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

  static constexpr int kMaxNesting = 32;
  static constexpr int kFailedReturnCode = 1;

  // Runs NAME or NAME.CMD of the current directory; the return code of the last program
  // it started, nested command files included (0 when none), or kFailedReturnCode when
  // there is no such file or a command failed.
  int run(std::string_view name);

 private:
  int runFile(const std::filesystem::path& file);
  // Each false when the command could not be carried out.
  bool execute(const std::string& command, const std::filesystem::path& file, std::size_t& next);
  bool call(std::string_view words, const std::string& redirect);
  bool copy(std::string_view words, const std::string& redirect);
  void echo(std::string_view text, const std::string& redirect);
  void del(std::string_view path, const std::string& redirect);
  std::filesystem::path findCommandFile(std::string_view name) const;
  std::filesystem::path findProgram(std::string_view name) const;

  CommandFileOptions options_;
  std::ostream& out_;
  int lastReturnCode_ = 0;
  int depth_ = 1;         // 1 for the file run first, one more for each CALL of a command file
  bool stopped_ = false;  // a command failed here or in a file this one called
};

}  // namespace os
