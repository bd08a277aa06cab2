/*
 * Runs an s3270 emulator as a child process for tests, starts and stops other programs, and opens
 * loopback sockets. Each emulator action is one script command: run() writes the line and reads up
 * to the closing ok or error, so commands and replies must stay in step. Connecting and pressing a
 * key also wait for the keyboard to unlock, so the server has answered when they return true.
 * S3270 and Process both start their child through spawn(), and each reaps its own.
 */
#include "s3270.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace tn3270::testing {

namespace {

// Starts a program with posix_spawn: a test process has many threads, and between a plain
// fork and exec the child could block on a lock another thread held (the allocator's).
pid_t spawn(std::vector<std::string> arguments, const posix_spawn_file_actions_t& actions,
            std::vector<std::string> extraEnvironment = {}) {
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = std::move(extraEnvironment);
  // The extra variables come first, so a lookup from the front finds them before an inherited
  // value of the same name.
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  std::vector<char*> envp;
  // Taken only once environment is complete: growing the vector could move the strings and leave
  // these pointers dangling.
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child leads its own session and process group, whose number is its pid.
  // Process::interrupt() relies on this, and a Ctrl-C at the terminal does not reach the child.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number itself and need not set errno.
  if (error != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
  return pid;
}

}  // namespace

S3270::S3270(std::vector<std::string> extraArguments) {
  int in[2], out[2];
  // Close-on-exec keeps these ends out of other children, which would otherwise hold the pipes
  // open. The dup2 copies made below for s3270 do not inherit the flag.
  if (pipe2(in, O_CLOEXEC) < 0 || pipe2(out, O_CLOEXEC) < 0) throw std::runtime_error("pipe");
  std::vector<std::string> args = {"s3270", "-model", "3279-2", "-codepage", "cp037"};
  args.insert(args.end(), extraArguments.begin(), extraArguments.end());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // Script text and screens in UTF-8, whatever the caller's locale.
  pid_ = spawn(args, actions, {"LC_ALL=C.UTF-8"});
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies. If this process kept out[1] open, readLine() would never see the
  // end of the output after s3270 exits.
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
}

S3270::~S3270() {
  if (pid_ > 0) {
    const std::string quit = "Quit\n";
    [[maybe_unused]] auto n = write(toChild_, quit.data(), quit.size());
    close(toChild_);
    close(fromChild_);
    // s3270 leaves at once on Quit or at the end of its input; make sure of it.
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      usleep(20000);
    }
    // Reached after 50 tries of 20 ms, about one second. The waitpid that follows collects the
    // killed child, so no zombie is left.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string S3270::readLine() {
  // One deadline for the whole line, however many reads it takes.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      // A read may bring several lines; the rest stay in buffer_ for the next calls.
      buffer_.erase(0, nl + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("s3270 did not answer in time");
    pollfd fd{fromChild_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the check above throws once the time
    // is used up.
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(fromChild_, chunk, sizeof chunk);
    if (n <= 0) throw std::runtime_error("s3270 went away");
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

// Sends without reading the reply. A later run() would take that reply for its own, so nothing
// that needs an answer should follow.
void S3270::abandon(const std::string& command) {
  const std::string line = command + "\n";
  if (write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    throw std::runtime_error("s3270 input closed");
}

// A reply is any number of data lines, a status line, and then ok or error, which ends it.
S3270::Reply S3270::run(const std::string& command) {
  abandon(command);
  Reply reply;
  for (;;) {
    std::string l = readLine();
    if (l.rfind("data: ", 0) == 0) {
      reply.data.push_back(l.substr(6));
    } else if (l == "data:") {
      // An empty line of output is kept as an empty string, so the rows of a screen keep their
      // numbers.
      reply.data.emplace_back();
    } else if (l == "ok" || l == "error") {
      reply.ok = l == "ok";
      return reply;
    } else {
      reply.status = l;
    }
  }
}

bool S3270::connect(int port, const std::string& deviceName) {
  const std::string host = (deviceName.empty() ? "" : deviceName + "@") + "127.0.0.1:" +
                           std::to_string(port);
  if (!run("Connect(" + host + ")").ok) return false;
  // Connect can succeed before the first screen is there, so this waits until the keyboard is
  // usable. Wait takes whole seconds, hence the division.
  return run("Wait(" + std::to_string(timeout.count() / 1000) + ",Unlock)").ok;
}

std::vector<std::string> S3270::screen() { return run("Ascii()").data; }

std::string S3270::text(int row, int column, int length) {
  const Reply r = run("Ascii(" + std::to_string(row) + "," + std::to_string(column) + ",1," +
                      std::to_string(length) + ")");
  return r.data.empty() ? std::string() : r.data.front();
}

// Reads the cursor from the status line, where fields 8 and 9, counted from 0, are its row and
// column. Row 5 and column 10 give 5 * 80 + 10 = 410.
int S3270::cursor() {
  std::istringstream fields(run("Query(Cursor)").status);
  std::string f[12];
  for (auto& x : f) fields >> x;
  return std::stoi(f[8]) * 80 + std::stoi(f[9]);
}

bool S3270::connected() {
  std::istringstream fields(run("Query(Cursor)").status);
  std::string f[4];
  for (auto& x : f) fields >> x;
  // Field 3 of the status line is the connection state, which starts with C( and the host while
  // connected.
  return f[3].rfind("C(", 0) == 0;
}

bool S3270::type(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    // A quote would end the String argument and a backslash would start an escape, so both get a
    // backslash in front.
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return run("String(\"" + quoted + "\")").ok;
}

bool S3270::moveCursor(int row, int column) {
  return run("MoveCursor(" + std::to_string(row) + "," + std::to_string(column) + ")").ok;
}

bool S3270::key(const std::string& command) {
  if (!run(command).ok) return false;
  return run("Wait(" + std::to_string(timeout.count() / 1000) + ",Unlock)").ok;
}

bool S3270::enter() { return key("Enter"); }
bool S3270::clear() { return key("Clear"); }
bool S3270::pf(int n) { return key("PF(" + std::to_string(n) + ")"); }
bool S3270::pa(int n) { return key("PA(" + std::to_string(n) + ")"); }

Process::Process(std::vector<std::string> arguments, const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in order, so standard error joins the output file that was opened just
  // before.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_ = spawn(std::move(arguments), actions);
  posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() { stop(); }

void Process::interrupt() {
  // A negative pid signals the whole process group, so programs started by the child get the
  // interrupt too.
  if (pid_ > 0) kill(-pid_, SIGINT);
}

// Also collects the child once it has ended and keeps its result. A normal exit gives its exit
// code, a signal 128 plus its number: SIGTERM, 15, gives 143.
bool Process::running() {
  if (pid_ <= 0) return false;
  int status;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The pid may be reused once the child is collected, so it must not be signalled or waited for
    // again.
    pid_ = -1;
    return false;
  }
  return true;
}

// Asks with SIGTERM, looks every 10 ms until wait is over, then kills. A child that had to be
// killed gives -1; one that has already ended gives its stored status, so repeated calls do no
// harm.
int Process::stop(std::chrono::milliseconds wait) {
  if (!running()) return status_;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!running()) return status_;
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return status_ = -1;
}

int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, which lets the kernel pick a free one; getsockname then tells
  // which.
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  close(s);
  return ntohs(a.sin_port);
}

// Returns a connected socket that the caller must close, or -1. With a positive limit a recv that
// gets nothing fails after that many seconds; otherwise it blocks.
int loopbackConnection(int port, int receiveTimeoutSeconds) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
    if (s >= 0) close(s);
    return -1;
  }
  if (receiveTimeoutSeconds > 0) {
    timeval limit{receiveTimeoutSeconds, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  return s;
}

}  // namespace tn3270::testing
