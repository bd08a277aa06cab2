/*
 * Plays a terminal user against a Server, one step at a time. The server's workers write to the
 * Device through send, while the calling thread types and reads under the same mutex. press passes
 * the modified fields to the server and returns once it is idle, so the answer can be read
 * straight away.
 */
#include "server/testing/scripted_terminal.h"

#include <mutex>

#include "bms/screen.h"

namespace server::testing {

// The terminal device: the screen, written by the server's worker threads and read by the
// test's thread.
class ScriptedTerminal::Device final : public TerminalDevice {
 public:
  void send(const bms::Outbound& write) override {
    std::lock_guard lock(mutex);
    screen.apply(write);
    writes.push_back(write);
  }

  mutable std::mutex mutex;
  bms::Screen screen;
  std::vector<bms::Outbound> writes;
};

ScriptedTerminal::ScriptedTerminal(Server& server, std::string_view requestedId)
    : server_(server), device_(std::make_shared<Device>()) {
  // The id may differ from the one requested: an invalid or occupied one is replaced by a
  // generated id.
  id_ = server_.connectTerminal(requestedId, device_);
}

ScriptedTerminal::~ScriptedTerminal() {
  // Waiting comes first because disconnect drops attentions still queued.
  server_.waitUntilIdle();
  server_.disconnect(id_);
}

void ScriptedTerminal::clear() { press(cics::aid::kClear); }

bool ScriptedTerminal::type(std::string_view text) {
  std::lock_guard lock(device_->mutex);
  return device_->screen.type(text) == bms::Typing::Accepted;
}

bool ScriptedTerminal::typeAt(int row, int column, std::string_view text) {
  std::lock_guard lock(device_->mutex);
  return device_->screen.type(bms::at(row, column, device_->screen.columns()), text) ==
         bms::Typing::Accepted;
}

void ScriptedTerminal::press(std::uint8_t aid) {
  bms::Inbound input;
  {
    // The lock must end before the wait below: a worker's send needs this mutex, and the server
    // would never become idle.
    std::lock_guard lock(device_->mutex);
    input = device_->screen.readModified(aid);
  }
  server_.attention(id_, input);
  // Waits for all terminals, including STARTs issued by this task, which are queued before its
  // terminal counts as done.
  server_.waitUntilIdle();
}

void ScriptedTerminal::press(std::uint8_t aid, int row, int column) {
  {
    std::lock_guard lock(device_->mutex);
    device_->screen.setCursor(bms::at(row, column, device_->screen.columns()));
  }
  press(aid);
}

std::string ScriptedTerminal::line(int row) const {
  std::lock_guard lock(device_->mutex);
  return device_->screen.line(row);
}

std::string ScriptedTerminal::screenText() const {
  std::lock_guard lock(device_->mutex);
  return device_->screen.image();
}

int ScriptedTerminal::cursor() const {
  std::lock_guard lock(device_->mutex);
  return device_->screen.cursor();
}

char ScriptedTerminal::attributeAt(int row, int column) const {
  std::lock_guard lock(device_->mutex);
  return device_->screen.attributeAt(row, column);
}

std::vector<bms::Outbound> ScriptedTerminal::writes() const {
  std::lock_guard lock(device_->mutex);
  return device_->writes;
}

// For all blanks, npos + 1 wraps to 0 and the result is empty.
std::string trimRight(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

}  // namespace server::testing
