// The scripted terminal of the tests: a display connected to a Server the way a TN3270
// session is (connectTerminal, attention, disconnect), driven by a test script.
//
//     TestServer ts;
//     ScriptedTerminal t(ts.server(), "T001");
//     t.clear();
//     t.type("RLNS");
//     t.press(cics::aid::kEnter);
//     EXPECT_EQ(trimRight(t.line(0)), "...");
//
// press() returns when the server is idle again: the task it started has ended, and so
// have the tasks that task STARTed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bms/stream.h"
#include "cics/clock.h"
#include "server/server.h"

namespace server::testing {

class ScriptedTerminal {
 public:
  ScriptedTerminal(Server& server, std::string_view requestedId);
  ~ScriptedTerminal();
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

  const std::string& id() const { return id_; }

  // The CLEAR key: erases the screen and goes to the server like any attention key.
  void clear();
  // Type at the cursor, or at row, column (from 0). False when the field rules refuse it.
  bool type(std::string_view text);
  bool typeAt(int row, int column, std::string_view text);
  void press(std::uint8_t aid);
  void press(std::uint8_t aid, int row, int column);  // with the cursor moved there first

  std::string line(int row) const;     // 80 characters
  std::string screenText() const;      // every row, each ending in '\n'
  int cursor() const;                  // row * 80 + column
  char attributeAt(int row, int column) const;
  // Every write the terminal received, oldest first.
  std::vector<bms::Outbound> writes() const;

 private:
  class Device;
  Server& server_;
  std::shared_ptr<Device> device_;
  std::string id_;
};

// Removes trailing blanks: screen lines compare more readably.
std::string trimRight(std::string_view text);

// A server for one test: a fresh work directory (removed afterwards), the build's program
// directory and a clock that stands still until the test moves it.
class TestServer {
 public:
  static constexpr cics::LocalTime kDefaultTime{2024, 3, 15, 14, 5, 9};

  explicit TestServer(FileCommandsFactory files = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  Server& server() { return *server_; }
  const std::filesystem::path& workDirectory() const { return work_; }
  void setTime(const cics::LocalTime& time);

 private:
  struct SharedClock;
  std::shared_ptr<SharedClock> clock_;
  std::filesystem::path work_;
  std::unique_ptr<Server> server_;
};

}  // namespace server::testing
