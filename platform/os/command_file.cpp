/*
 * Runs command files line by line, carrying out a small set of built-in commands itself and
 * starting other files or programs for the rest. run() finds the file, runFile() reads each line
 * by its byte offset, and execute() cuts off the redirection and picks the command. GOTO works by
 * changing the offset that runFile() reads next. A false from execute() stops the file, and
 * stopped_ carries that up through the nested runners that call() makes. lastReturnCode_ passes in
 * and out of them in the same way, so the outermost file ends with the code of the last program
 * run.
 */
#include "os/command_file.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

#include "os/drive_settings.h"
#include "os/file_replace.h"

namespace os {
namespace fs = std::filesystem;

namespace {

// The cast to unsigned char is needed because toupper is undefined for the negative values a plain
// char can have.
std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// The result is a view into the caller's text and must not outlive it. The carriage return goes
// from the end only, where lineAt() leaves it on lines that end in CR LF.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// The first word and the rest after it.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text) {
  text = trimmed(text);
  const std::size_t end = text.find_first_of(" \t");
  if (end == std::string_view::npos) return {text, {}};
  return {text.substr(0, end), trimmed(text.substr(end))};
}

// Blanks and tabs are the only separators and quotes have no meaning, so a name with a blank in it
// becomes two words.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> result;
  for (auto [word, rest] = firstWord(text); !word.empty(); std::tie(word, rest) = firstWord(rest))
    result.emplace_back(word);
  return result;
}

bool sameName(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

// '*' and '?' matched against the name as it stands, without regard to case.
bool globMatches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    // Tries the rest of the pattern on every tail of the name, the empty one included, so a
    // closing '*' can match nothing. For "*.VSM" and "A.VSM" the tail ".VSM" at skip 1 fits.
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (globMatches(pattern.substr(1), name.substr(skip))) return true;
    return false;
  }
  if (name.empty()) return false;
  const bool same = pattern.front() == '?' ||
                    std::toupper(static_cast<unsigned char>(pattern.front())) ==
                        std::toupper(static_cast<unsigned char>(name.front()));
  return same && globMatches(pattern.substr(1), name.substr(1));
}

}  // namespace

// "*.*" finds README only through the second try: as "README." it has the dot the pattern asks
// for, and the last '*' takes the empty extension.
bool fileNameMatches(std::string_view pattern, std::string_view name) {
  if (globMatches(pattern, name)) return true;
  // The old OS gave every name an extension, empty when none was written.
  return name.find('.') == std::string_view::npos && globMatches(pattern, std::string(name) + ".");
}

namespace {

// The line at `offset` of the file as it is now, and where the line after it starts.
std::optional<std::string> lineAt(const fs::path& file, std::size_t offset, std::size_t& next) {
  // Opened afresh for each line, so nothing is held open while a command runs and a file changed
  // meanwhile is read as it then stands.
  std::ifstream in(file, std::ios::binary);
  if (!in || !in.seekg(static_cast<std::streamoff>(offset))) return std::nullopt;
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The extra 1 is the line feed getline took off: "CLS" with CR LF at offset 0 gives 4 characters
  // and a next of 5. A last line without a line feed has none to count, so next is the file size
  // and the following call returns nullopt.
  next = offset + line.size() + (in.eof() ? 0 : 1);
  // A Control-Z cuts the line there. Text before it is still returned, but a line with nothing
  // else before it counts as the end of the file.
  if (const std::size_t eof = line.find('\x1a'); eof != std::string::npos) {
    line.resize(eof);
    if (trimmed(line).empty()) return std::nullopt;
  }
  return line;
}

// The output of a command: the console, or the file its "> FILE" names.
class Output {
 public:
  // The file is emptied as soon as the object is made, even if the command then prints nothing. If
  // it cannot be opened, the output stays on the console.
  Output(std::ostream& console, const std::optional<fs::path>& file) : console_(console) {
    if (file) file_.open(*file, std::ios::binary | std::ios::trunc);
  }
  std::ostream& stream() { return file_.is_open() ? static_cast<std::ostream&>(file_) : console_; }
  void line(std::string_view text) { stream() << text << "\r\n" << std::flush; }

 private:
  std::ostream& console_;
  std::ofstream file_;
};

}  // namespace

CommandFileRunner::CommandFileRunner(CommandFileOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out) {}

// Adds .CMD unless the name has it, so "backup" finds BACKUP.CMD in whatever case it is stored. An
// empty path means not found, which is also the answer when the directory cannot be read.
fs::path CommandFileRunner::findCommandFile(std::string_view name) const {
  const std::string wanted = upper(name).ends_with(".CMD") ? std::string(name) : std::string(name) + ".CMD";
  std::error_code ec;
  for (fs::directory_iterator it(options_.directory, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && sameName(it->path().filename().string(), wanted)) return it->path();
  return {};
}

// Directories are searched in the order given and the first match wins. No extension is added, so
// the name has to be written in full, and a file without execute permission is passed over.
fs::path CommandFileRunner::findProgram(std::string_view name) const {
  std::error_code ec;
  for (const fs::path& directory : options_.programDirectories)
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && sameName(it->path().filename().string(), name) &&
          ::access(it->path().c_str(), X_OK) == 0)
        return it->path();
  return {};
}

int CommandFileRunner::run(std::string_view name) {
  const fs::path file = findCommandFile(name);
  if (file.empty()) {
    out_ << "Command file " << name << " not found\r\n" << std::flush;
    return kFailedReturnCode;
  }
  return runFile(file);
}

int CommandFileRunner::runFile(const fs::path& file) {
  std::size_t offset = 0;
  // The step sets offset from next, so each continue goes on to the following line, or to wherever
  // a GOTO inside execute() has moved next.
  for (std::size_t next = 0;; offset = next) {
    const std::optional<std::string> line = lineAt(file, offset, next);
    if (!line) break;
    std::string_view command = trimmed(*line);
    if (!command.empty() && command.front() == '@') command = trimmed(command.substr(1));
    if (command.empty() || command.front() == ':') continue;
    if (execute(std::string(command), file, next)) continue;
    // Told once, by the file whose command failed; the files that called it end with it.
    if (!stopped_)
      out_ << file.filename().string() << " stopped after a command that failed: " << command << "\r\n" << std::flush;
    stopped_ = true;
    return kFailedReturnCode;
  }
  // Reaching the end gives the code of the last program, zero or not; a program that ends with
  // another code does not stop the file.
  return lastReturnCode_;
}

bool CommandFileRunner::execute(const std::string& line, const fs::path& file, std::size_t& next) {
  std::string command = line;
  std::string redirect;
  if (const std::size_t arrow = command.rfind('>'); arrow != std::string::npos) {
    redirect = std::string(trimmed(std::string_view(command).substr(arrow + 1)));
    command = std::string(trimmed(std::string_view(command).substr(0, arrow)));
  }
  const std::string verb = upper(firstWord(command).first);
  // A view into command, which therefore must stay unchanged from here on.
  const std::string_view rest = firstWord(command).second;
  if (verb.starts_with("ECHO")) {
    if (verb == "ECHO.") {
      echo("", redirect);
      return true;
    }
    // Only ECHO and "ECHO." are built in; a longer word that begins the same way is looked up like
    // any other command.
    if (verb != "ECHO") return call(command, redirect);
    const std::string word = upper(rest);
    if (word == "OFF" || word == "ON") return true;
    // The text as it stands after "ECHO ", its own inner spaces kept.
    std::string_view text = std::string_view(command).substr(5);
    echo(trimmed(text).empty() ? "" : std::string_view(text).substr(0, text.find_last_not_of(' ') + 1), redirect);
    return true;
  }
  if (verb == "CLS") return true;
  if (verb == "VOL") {
    echo("The volume label in drive C is " + options_.volumeLabel + ".", redirect);
    return true;
  }
  // A file that is not there is what DEL is for: it never fails.
  if (verb == "DEL") {
    del(rest, redirect);
    return true;
  }
  if (verb == "COPY") return copy(rest, redirect);
  if (verb == "CALL") return call(rest, redirect);
  if (verb == "GOTO") {
    const std::string label = ":" + upper(firstWord(rest).first);
    // The search starts at the top of the file, so a jump can go backwards, and the first of two
    // equal labels wins. Setting next to the line after the label is what makes runFile() go on
    // from there.
    std::size_t offset = 0;
    for (std::size_t after = 0;; offset = after) {
      const std::optional<std::string> candidate = lineAt(file, offset, after);
      if (!candidate) break;
      if (upper(firstWord(*candidate).first) == label) {
        next = after;
        return true;
      }
    }
    out_ << "Label " << label.substr(1) << " not found\r\n" << std::flush;
    return false;
  }
  if (verb == "IF") {
    auto [word, condition] = firstWord(rest);
    const bool negated = upper(word) == "NOT";
    if (negated) std::tie(word, condition) = firstWord(condition);
    if (upper(word) != "EXIST") {
      out_ << "IF " << word << " is not understood\r\n" << std::flush;
      return false;
    }
    const auto [path, then] = firstWord(condition);
    std::error_code ec;
    const auto host = hostPathOf(options_.drives, path, options_.directory);
    // True when the condition does not hold, and the line is then skipped as a success. With NOT
    // and a missing file it compares false with true, so the command runs. A path that maps to no
    // host path counts as missing.
    if ((host && fs::exists(*host, ec)) == negated) return true;
    // The redirection was cut from the whole IF line, so it is put back for the inner command: "IF
    // EXIST A.TXT VOL > B.TXT" runs "VOL > B.TXT". Passing next on lets that command be a GOTO.
    return execute(std::string(then) + (redirect.empty() ? "" : " > " + redirect), file, next);
  }
  return call(command, redirect);
}

void CommandFileRunner::echo(std::string_view text, const std::string& redirect) {
  Output output(out_, redirect.empty() ? std::nullopt : hostPathOf(options_.drives, redirect, options_.directory));
  output.line(text);
}

void CommandFileRunner::del(std::string_view path, const std::string& redirect) {
  Output output(out_, redirect.empty() ? std::nullopt : hostPathOf(options_.drives, redirect, options_.directory));
  const auto host = hostPathOf(options_.drives, firstWord(path).first, options_.directory);
  std::error_code ec;
  if (!host || !fs::is_regular_file(*host, ec) || !fs::remove(*host, ec))
    output.line("File not found: " + std::string(firstWord(path).first));
}

bool CommandFileRunner::copy(std::string_view arguments, const std::string& redirect) {
  Output output(out_, redirect.empty() ? std::nullopt : hostPathOf(options_.drives, redirect, options_.directory));
  const std::vector<std::string> parts = words(arguments);
  if (parts.size() != 2) {
    output.line("COPY takes a source and a target");
    return false;
  }
  // The source: a directory part and a name that may hold wildcards.
  const std::string& source = parts[0];
  // Cuts after the last backslash or colon: "C:\RL\*.VSM" becomes "C:\RL\" and "*.VSM". Without
  // either, the whole word is the pattern and the runner's own directory is searched.
  const std::size_t cut = source.find_last_of("\\:");
  const std::string sourceDirectory = cut == std::string::npos ? "" : source.substr(0, cut + 1);
  const std::string pattern = cut == std::string::npos ? source : source.substr(cut + 1);
  const auto sourceHost = sourceDirectory.empty() ? std::optional<fs::path>(options_.directory)
                                                  : hostPathOf(options_.drives, sourceDirectory + ".", options_.directory);
  // The target: a directory named with "\*.*" (or ending in a backslash), or a file.
  std::string target = parts[1];
  // For "D:\SAVE\*.*" the target is cut to "D:\SAVE\" and each source name is added to it. A
  // target without such an ending is taken as the name of a file.
  const bool intoDirectory = upper(target).ends_with("\\*.*") || target.ends_with("\\");
  if (upper(target).ends_with("*.*")) target.resize(target.size() - 3);
  int copied = 0;
  std::error_code ec;
  // The sources are collected before the first copy, so a file that the copying creates is not
  // picked up as one. Sorting gives a fixed order, which directory iteration does not promise.
  std::vector<fs::path> sources;
  if (sourceHost)
    for (fs::directory_iterator it(*sourceHost, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && fileNameMatches(pattern, it->path().filename().string())) sources.push_back(it->path());
  std::sort(sources.begin(), sources.end());
  if (sources.empty()) output.line("File not found: " + source);
  bool allCopied = !sources.empty();
  for (const fs::path& from : sources) {
    const std::string name = from.filename().string();
    // A source that is a link out of its drive is refused like a path that names it.
    const bool sourceStays = hostPathOf(options_.drives, sourceDirectory + name, options_.directory).has_value();
    const auto to = hostPathOf(options_.drives, intoDirectory ? target + name : target, options_.directory);
    // One failure does not keep the remaining files from being copied, but the false returned at
    // the end stops the command file.
    if (!sourceStays || !to || !copyReplacing(from, *to, ec)) {
      output.line("Cannot copy " + name + " to " + target);
      allCopied = false;
      continue;
    }
    ++copied;
  }
  output.line("        " + std::to_string(copied) + " file(s) copied.");
  return allCopied;
}

bool CommandFileRunner::call(std::string_view line, const std::string& redirect) {
  const std::vector<std::string> parts = words(line);
  // An empty command is a success; an IF whose condition holds but which has no command after the
  // path ends up here.
  if (parts.empty()) return true;
  // A command file takes precedence over a program of the same name.
  if (const fs::path file = findCommandFile(parts[0]); !file.empty()) {
    if (depth_ == kMaxNesting) {
      out_ << file.filename().string() << ": command files nested more than " << kMaxNesting << " deep\r\n"
           << std::flush;
      return false;
    }
    // A nested file goes on from this one's code: one that runs no program leaves it.
    CommandFileRunner nested(options_, out_);
    nested.lastReturnCode_ = lastReturnCode_;
    nested.depth_ = depth_ + 1;
    nested.runFile(file);
    lastReturnCode_ = nested.lastReturnCode_;
    stopped_ = nested.stopped_;
    return !stopped_;
  }
  const fs::path program = findProgram(parts[0]);
  if (program.empty()) {
    out_ << parts[0] << " is not a command file or a program here\r\n" << std::flush;
    return false;
  }
  std::optional<fs::path> output;
  if (!redirect.empty() && !(output = hostPathOf(options_.drives, redirect, options_.directory))) {
    out_ << "Cannot send output to " << redirect << "\r\n" << std::flush;
    return false;
  }
  // The program writes to the inherited standard output directly, so text still buffered here must
  // go out first to keep its place.
  out_ << std::flush;
  std::vector<std::string> arguments{program.string()};
  arguments.insert(arguments.end(), parts.begin() + 1, parts.end());
  // These pointers lead into the strings of arguments, which must not change before the exec.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // The child leaves with _exit, so buffers copied from the parent are not flushed a second
    // time. The parent sees 127 as the return code, just as if the program had returned it.
    if (::chdir(options_.directory.c_str()) != 0) ::_exit(127);
    if (output) {
      const int fd = ::open(output->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) < 0) {
    out_ << "Cannot start " << parts[0] << "\r\n" << std::flush;
    return false;
  }
  // An exit code of 3 is kept as 3; a program ended by a signal has no exit code and counts as 1.
  lastReturnCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  return true;
}

}  // namespace os
