// A 3270 display on a plain socket (traditional TN3270, IBM-3278-2), for the tests that
// need hundreds of terminals, or keys of several terminals sent at one moment, where an
// emulator process for each would cost more than the server does.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tn3270::testing {

class RawTerminal {
 public:
  // Connects to 127.0.0.1:port, negotiates and waits for the first screen; throws when
  // the server does not give one within `wait`.
  explicit RawTerminal(int port, std::chrono::milliseconds wait = std::chrono::seconds(20));
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // Sends an attention key with the cursor at `cursor` and the fields typed (each at the
  // position where its data starts), as a terminal sends them; on an unformatted screen
  // the typed text goes without addresses. Does not wait for the answer.
  void press(std::uint8_t aid, int cursor, const std::vector<std::pair<int, std::string>>& typed = {});
  // Waits for a write that unlocks the keyboard; false when none came within `wait`, or
  // the server closed the connection.
  bool answered(std::chrono::milliseconds wait = std::chrono::seconds(20));
  // press, then answered.
  bool key(std::uint8_t aid, int cursor, const std::vector<std::pair<int, std::string>>& typed = {},
           std::chrono::milliseconds wait = std::chrono::seconds(20));

  // The screen as 24 lines of 80 characters.
  std::string text() const;
  bool shows(const std::string& wanted) const { return text().find(wanted) != std::string::npos; }

 private:
  void sendAll(const std::string& bytes);
  // Takes one telnet element from what has arrived; false when it is not complete yet.
  bool step();
  void negotiate(std::uint8_t verb, std::uint8_t option);
  void type(int position, const std::string& text);
  void apply(const std::string& record);

  int socket_ = -1;
  std::string in_;
  std::size_t parsed_ = 0;  // of in_
  std::string record_;
  bool unlocked_ = false;
  bool formatted_ = false;
  std::vector<std::uint8_t> screen_;  // a position's EBCDIC character or attribute byte
  std::vector<bool> attributes_;      // positions that hold a field attribute
};

}  // namespace tn3270::testing
