// The error rule of the selection screens. Every failing check makes the selection
// invalid and marks its fields bright; only the first failing check of a task also puts
// its message on the screen and the cursor on its field, so the user is sent to the first
// error and sees all the others lit up.
#pragma once

#include <initializer_list>
#include <string_view>

#include "bms/map.h"

namespace selection {

inline constexpr char kErrorAttribute = 'I';  // unprotected, bright, modified

class ErrorRule {
 public:
  ErrorRule(bms::SymbolicMap& map, int& cursor) : map_(map), cursor_(cursor) {}

  bool noted() const { return noted_; }
  // A file of the wanted organisation was found: what the file name check said before it
  // no longer stands.
  void clearNote() { noted_ = false; }

  bool selectionValid = false;

  // A failing check, its message for message line 2.
  void fail(std::string_view message, int cursor, std::initializer_list<std::string_view> marked = {});
  // The same for a message of line 1.
  void failOnLine1(std::string_view message, int cursor, std::initializer_list<std::string_view> marked = {});
  // A check that marks its field only when it is the first to fail.
  void failIfFirst(std::string_view message, int cursor, std::string_view marked);
  // A message that is not a check (a refused key): it obeys the rule without a mark.
  void note(std::string_view message, int cursor) { fail(message, cursor); }

  void mark(std::string_view field) { map_.setAttribute(field, kErrorAttribute); }

 private:
  void record(std::string_view line, std::string_view message, int cursor,
              std::initializer_list<std::string_view> marked);

  bms::SymbolicMap& map_;
  int& cursor_;
  bool noted_ = false;
};

}  // namespace selection
