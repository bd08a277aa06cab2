// A 24 x 80 screen as a 3270 display keeps it, enough for the scripted terminal: writes
// laid onto it, typing under the field rules, the input of an attention key.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bms/stream.h"

namespace server::testing {

class LocalScreen {
 public:
  LocalScreen();
  void apply(const bms::Outbound& write);
  // Types at the cursor and moves it on. False (nothing typed) when the position is not in
  // an unprotected field, the text runs past the field, or a numeric field gets a letter.
  bool type(std::string_view text);
  void setCursor(int position) { cursor_ = position; }
  int cursor() const { return cursor_; }
  // What the terminal sends for the key: CLEAR also erases the screen.
  bms::Inbound press(std::uint8_t aid);

  std::string line(int row) const;  // 80 characters, X'00' and attribute bytes as blanks
  // The attribute character of the field the position is in (the field start's own, at
  // its attribute byte); ' ' on an unformatted screen.
  char attributeAt(int position) const;

 private:
  int fieldStartOf(int position) const;  // attribute position, or -1 when unformatted

  std::array<char, 1920> buffer_{};
  std::array<bool, 1920> isAttribute_{};
  int cursor_ = 0;
};

}  // namespace server::testing
