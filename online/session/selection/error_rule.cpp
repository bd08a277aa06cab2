/*
 * Sends every failing check through one routine that lights the fields and lets the first caller
 * claim the message and the cursor. What has been claimed is remembered in noted_.
 */
#include "error_rule.h"

#include "selection_fields.h"

namespace selection {

void ErrorRule::record(std::string_view line, std::string_view message, int cursor,
                       std::initializer_list<std::string_view> marked) {
  selectionValid = false;
  for (std::string_view f : marked) mark(f);
  // The marks are already set here, so later errors light up without replacing the first message.
  if (noted_) return;
  map_.setText(line, message);
  cursor_ = cursor;
  noted_ = true;
}

void ErrorRule::fail(std::string_view message, int cursor, std::initializer_list<std::string_view> marked) {
  record(field::kMessage2, message, cursor, marked);
}

void ErrorRule::failOnLine1(std::string_view message, int cursor,
                            std::initializer_list<std::string_view> marked) {
  record(field::kMessage1, message, cursor, marked);
}

void ErrorRule::failIfFirst(std::string_view message, int cursor, std::string_view marked) {
  if (noted_) {
    // Still invalid, but neither marked nor reported.
    selectionValid = false;
    return;
  }
  record(field::kMessage2, message, cursor, {marked});
}

}  // namespace selection
