// A 3270 display as its user sees it: what the server's writes put on it, what the user
// types, and what an attention key sends back. The scripted terminal of the tests drives
// one; the rules are those of a real terminal, kept to what the programs rely on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bms/geometry.h"
#include "bms/stream.h"

namespace bms {

// Why typing was refused; Accepted when it was not.
enum class Typing {
  Accepted,
  OffScreen,    // the position is not on the screen
  Protected,    // an attribute position, or a protected (or autoskip) field
  NumericOnly,  // a numeric field takes digits, '.' and '-' only
  TooLong,      // the text runs past the end of the field (or of the screen)
};

class Screen {
 public:
  explicit Screen(int rows = kRows, int columns = kColumns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int size() const { return rows_ * columns_; }
  int cursor() const { return cursor_; }
  void setCursor(int position);
  // Formatted: at least one field start on the screen.
  bool formatted() const;
  // Locked by an attention key until a write restores the keyboard (FREEKB).
  bool keyboardLocked() const { return keyboardLocked_; }
  // Whether the last write sounded the alarm.
  bool alarmSounded() const { return alarm_; }

  // Shows a write: Erase/Write clears the screen first; the WCC may reset the
  // modified-data tags; field starts, data and text; then the cursor.
  void apply(const Outbound& write);

  // Types `text` from `position` (or the cursor) on, all or nothing; the field's
  // modified-data tag is set and the cursor moves past the text.
  Typing type(int position, std::string_view text);
  Typing type(std::string_view text) { return type(cursor_, text); }
  // ERASE EOF: nulls from `position` to the end of its field, which counts as modified.
  Typing eraseEof(int position);
  // TAB: the cursor to the first data position of the next unprotected field.
  void tab();

  // The attention key `aid` as a Read Modified answers it: the modified fields (an
  // unformatted screen: all its data as one field at position 0), nulls left out. CLEAR
  // and the PA keys give a short read: no fields and cursor 0; CLEAR also empties the
  // screen.
  Inbound readModified(std::uint8_t aid);
  // The CLEAR key's effect on the screen: empty, unformatted, cursor at 0.
  void clear();

  // One row as shown: X'00', attribute positions and dark fields' data as blanks.
  std::string line(int row) const;
  // `length` characters from row, column on, as line() shows them.
  std::string text(int row, int column, int length) const;
  // Every row, one per line: for test failure messages.
  std::string image() const;
  // The attribute character of the field covering the position (the field's own
  // attribute position included); X'00' on an unformatted screen.
  char attributeAt(int row, int column) const;

 private:
  struct Cell {
    char character = '\0';  // data, or the attribute character at a field start
    bool fieldStart = false;
  };
  int fieldStartOf(int position) const;  // attribute position covering position; -1 none
  // Inline, with no division for a position on the screen or one step off either end:
  // reads and field searches wrap every cell they pass.
  int wrap(int position) const {
    const int n = size();
    if (position >= 0 && position < n) return position;
    if (position >= n && position - n < n) return position - n;
    if (position < 0 && position + n >= 0) return position + n;
    return n == 0 ? 0 : ((position % n) + n) % n;
  }
  void resize(int rows, int columns);

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int cursor_ = 0;
  bool keyboardLocked_ = false;
  bool alarm_ = false;
};

}  // namespace bms
