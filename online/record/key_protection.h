// A key-sequenced record cannot be rewritten under another key: the key bytes the page
// shows are compared with the key the record list located the record by, and PF9 puts them
// back on the screen.
#pragma once

#include <optional>
#include <string_view>

#include "page.h"
#include "screen_lines.h"

namespace recordview {

struct KeyOnPage {
  int firstKeyByte;  // k0: the first key byte the page shows, from 1
  int firstPosition;  // p0, p1: the page positions (from 1) that show key bytes k0, k0 + 1, ...
  int lastPosition;
};

struct KeyPlace {
  int firstByte;    // of the page
  int lastByte;
  int keyPosition;  // of the key in the record, from 1
  int keyLength;
};

// Where the key lies on the page; nullopt when the page shows none of it.
std::optional<KeyOnPage> keyOnPage(const KeyPlace& place);

// KeyChangeCheck: whether the page as typed shows another key. Character form: a '.' over a
// key byte is no change. Hex form: the typed digits, as typed, against the key's digits.
bool keyChanged(const PageLines& typed, bool hex, std::string_view key, const KeyPlace& place);

// RestoreKey's first half: the key's bytes (character form, in display form) or digits
// (hex form) put back over the page positions that show them.
void restoreKeyBytes(PageLines& lines, bool hex, std::string_view key, const KeyPlace& place);

}  // namespace recordview
