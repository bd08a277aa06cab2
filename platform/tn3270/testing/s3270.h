// Drives a real `s3270` emulator through its scripting interface, for the tests that
// reach the server over TN3270 the way a user's emulator does.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tn3270::testing {

class S3270 {
 public:
  struct Reply {
    bool ok = false;
    std::vector<std::string> data;  // the "data:" lines
    std::string status;             // the 12-field status line
  };

  // Starts s3270 as a 3279 model 2 with code page 037.
  explicit S3270(std::vector<std::string> extraArguments = {});
  ~S3270();
  S3270(const S3270&) = delete;
  S3270& operator=(const S3270&) = delete;

  // Runs one script command, e.g. "Enter" or "String(\"RL01\")".
  Reply run(const std::string& command);
  // Sends a command without waiting for its answer (a key whose answer does not come while
  // the test needs it); after it the emulator can only be done away with.
  void abandon(const std::string& command);

  // Connects (as deviceName when given) and waits for the first screen to unlock.
  bool connect(int port, const std::string& deviceName = {});
  std::vector<std::string> screen();  // 24 lines of 80
  std::string line(int row) { return screen().at(static_cast<std::size_t>(row)); }
  std::string text(int row, int column, int length);
  int cursor();                       // row * 80 + column
  bool connected();

  // Keys: each waits until the server answers with an unlocked keyboard.
  bool type(const std::string& text);
  bool moveCursor(int row, int column);
  bool enter();
  bool clear();
  bool pf(int n);
  bool pa(int n);

  std::chrono::milliseconds timeout{std::chrono::seconds(20)};

 private:
  bool key(const std::string& command);
  std::string readLine();

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffer_;
};

// A child process for the length of a test, in a process group of its own: ended with
// SIGTERM (then SIGKILL) when the object goes. Its output goes to `output` when given,
// else nowhere.
class Process {
 public:
  explicit Process(std::vector<std::string> arguments, const std::string& output = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  pid_t pid() const { return pid_; }
  bool running();
  // Ctrl-C at the terminal: SIGINT to the process and all it started (its own group).
  void interrupt();
  // Sends SIGTERM and waits up to `wait`; returns the exit status, or -1 if it had to be
  // killed.
  int stop(std::chrono::milliseconds wait = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int freePort();

// A plain TCP connection to 127.0.0.1:port (-1 when refused); a read waits at most
// receiveTimeoutSeconds (0: for ever).
int loopbackConnection(int port, int receiveTimeoutSeconds = 0);

}  // namespace tn3270::testing
