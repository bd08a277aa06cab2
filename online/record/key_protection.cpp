/*
 * Works out which page positions show key bytes, then either compares those positions with the key
 * or writes the key back over them. Both operations use the same walk over the positions, so they
 * agree on what belongs to the key.
 */
#include "key_protection.h"

#include "online/record_display.h"

namespace recordview {
namespace {

char& atPosition(PageLines& lines, int line, int i) {
  return lines[static_cast<std::size_t>(line)][static_cast<std::size_t>((i - 1) % kLineBytes)];
}

// The line of page position i: the line itself in character form, the triple's first line
// plus `digitRow` in hex form.
int lineOf(int i, bool hex, int digitRow = 0) {
  const int group = (i - 1) / kLineBytes;
  return hex ? 3 * group + digitRow : group;
}

template <typename Visit>
void forEachKeyPosition(const KeyPlace& place, bool hex, std::string_view key, Visit visit) {
  const int pageBytes = hex ? kHexPageBytes : kCharacterPageBytes;
  const auto on = keyOnPage(place);
  if (!on) return;
  for (int p = on->firstPosition, k = on->firstKeyByte; p <= on->lastPosition; ++p, ++k) {
    // The walk ends when the supplied key runs out, even if keyLength promises more. Positions
    // beyond the page are skipped, since keyOnPage can return a last position past it.
    if (k < 1 || static_cast<std::size_t>(k) > key.size()) break;
    if (p < 1 || p > pageBytes) continue;
    visit(p, key[static_cast<std::size_t>(k - 1)]);
  }
}

}  // namespace

std::optional<KeyOnPage> keyOnPage(const KeyPlace& place) {
  const int f = place.firstByte;
  const int l = place.lastByte;
  const int keyEnd = place.keyPosition + place.keyLength - 1;
  std::optional<KeyOnPage> on;
  // The key began on an earlier page. With the key at bytes 5 to 14 and the page starting at 9,
  // key byte 5 is at position 1 and the key ends at position 6.
  if (place.keyPosition < f && f <= keyEnd)
    on = KeyOnPage{f - place.keyPosition + 1, 1, keyEnd - f + 1};
  else if (f <= place.keyPosition && keyEnd <= l)
    on = KeyOnPage{1, place.keyPosition - f + 1, keyEnd - f + 1};
  else if (f < place.keyPosition && l < keyEnd)
    on = KeyOnPage{1, place.keyPosition - f + 1, l - f + 1};
  // A key wholly after the page reaches the third case with its first position beyond the last:
  // page 1 to 10 and key 20 to 25 give 20 and 10.
  if (on && on->firstPosition > on->lastPosition) return std::nullopt;
  return on;
}

bool keyChanged(const PageLines& typed, bool hex, std::string_view key, const KeyPlace& place) {
  // atPosition needs a modifiable page, so the check works on a copy and the typed lines stay as
  // they are.
  PageLines lines = typed;
  bool changed = false;
  forEachKeyPosition(place, hex, key, [&](int p, char keyByte) {
    if (hex) {
      const auto digits = online::byteToHexDigits(keyByte);
      changed |= atPosition(lines, lineOf(p, true, 1), p) != digits[0] ||
                 atPosition(lines, lineOf(p, true, 2), p) != digits[1];
    } else {
      const char shown = atPosition(lines, lineOf(p, false), p);
      changed |= shown != '.' && shown != keyByte;
    }
  });
  return changed;
}

void restoreKeyBytes(PageLines& lines, bool hex, std::string_view key, const KeyPlace& place) {
  forEachKeyPosition(place, hex, key, [&](int p, char keyByte) {
    if (hex) {
      const auto digits = online::byteToHexDigits(keyByte);
      // Only the digit rows are rewritten; the character row above them is left alone.
      atPosition(lines, lineOf(p, true, 1), p) = digits[0];
      atPosition(lines, lineOf(p, true, 2), p) = digits[1];
    } else {
      atPosition(lines, lineOf(p, false), p) = online::displayableChar(keyByte);
    }
  });
}

}  // namespace recordview
