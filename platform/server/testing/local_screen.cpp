/*
 * Lays output writes onto a screen buffer and turns what is typed there into terminal input. apply
 * stores a write, type changes the field at the cursor, and press collects the fields whose
 * modified bit is set. Data and attribute characters share buffer_, and isAttribute_ alone tells
 * them apart. With no attribute anywhere, typing is unrestricted and the screen is sent as a
 * single field.
 */
#include "local_screen.h"

#include <cctype>
#include <cstring>

#include "cics/eib.h"

namespace server::testing {

namespace {
constexpr int kSize = 1920;

// The printable attribute characters, by their six attribute bits.
constexpr std::string_view kAttributeCharacters =
    " ABCDEFGHI\xA2.<(+|&JKLMNOPQR!$*);\xAC-/STUVWXYZ\xA6,%_>?0123456789:#@'=\"";
// Masks for an index into the table above: 'A' is at 1, modified only; '0' is at 48, protected and
// numeric.
constexpr int kProtected = 0x20;
constexpr int kNumeric = 0x10;
constexpr int kModified = 0x01;

// A character outside the table counts as 0: unprotected, not numeric, not modified.
int bitsOf(char attribute) {
  const std::size_t i = kAttributeCharacters.find(attribute);
  return i == std::string_view::npos ? 0 : static_cast<int>(i);
}
char withBits(int bits) { return kAttributeCharacters[static_cast<std::size_t>(bits)]; }
// The added kSize is for negative positions: -1 % 1920 is -1 in C++, and becomes 1919.
int wrap(int position) { return ((position % kSize) + kSize) % kSize; }
}  // namespace

LocalScreen::LocalScreen() { buffer_.fill('\0'); }

void LocalScreen::apply(const bms::Outbound& write) {
  if (write.erase) {
    buffer_.fill('\0');
    isAttribute_.fill(false);
    cursor_ = 0;
  }
  if (write.text) {
    const std::size_t n = std::min<std::size_t>(write.text->size(), kSize);
    std::memcpy(buffer_.data(), write.text->data(), n);
  }
  for (const bms::OutField& f : write.fields) {
    const int at = wrap(f.position);
    buffer_[static_cast<std::size_t>(at)] = f.attribute;
    isAttribute_[static_cast<std::size_t>(at)] = true;
    for (std::size_t i = 0; i < f.data.size(); ++i) {
      const int p = wrap(at + 1 + static_cast<int>(i));
      buffer_[static_cast<std::size_t>(p)] = f.data[i];
      // Data laid over an older attribute removes that field start, so its positions join the
      // field before.
      isAttribute_[static_cast<std::size_t>(p)] = false;
    }
  }
  if (write.resetMdt)
    for (int p = 0; p < kSize; ++p)
      if (isAttribute_[static_cast<std::size_t>(p)])
        buffer_[static_cast<std::size_t>(p)] = withBits(bitsOf(buffer_[static_cast<std::size_t>(p)]) & ~kModified);
  if (write.cursor) cursor_ = wrap(*write.cursor);
}

// Walks backwards and round the top: with the only attribute at 1900, position 5 finds it after 25
// steps.
int LocalScreen::fieldStartOf(int position) const {
  for (int back = 0; back < kSize; ++back) {
    const int p = wrap(position - back);
    if (isAttribute_[static_cast<std::size_t>(p)]) return p;
  }
  return -1;
}

bool LocalScreen::type(std::string_view text) {
  const int start = fieldStartOf(cursor_);
  if (start >= 0) {
    if (start == cursor_) return false;
    const int bits = bitsOf(buffer_[static_cast<std::size_t>(start)]);
    if (bits & kProtected) return false;
    // The whole text is checked before anything is stored, so a refusal leaves buffer, modified
    // bit and cursor unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int p = wrap(cursor_ + static_cast<int>(i));
      if (isAttribute_[static_cast<std::size_t>(p)]) return false;
      const char c = text[i];
      if ((bits & kNumeric) && !std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-')
        return false;
    }
    // Without this bit press would skip the field; a ' ' attribute (0) becomes 'A' (1).
    buffer_[static_cast<std::size_t>(start)] = withBits(bits | kModified);
  }
  for (char c : text) {
    buffer_[static_cast<std::size_t>(cursor_)] = c;
    cursor_ = wrap(cursor_ + 1);
  }
  return true;
}

bms::Inbound LocalScreen::press(std::uint8_t aid) {
  bms::Inbound in;
  in.aid = aid;
  in.cursor = cursor_;
  if (aid == cics::aid::kClear) {
    buffer_.fill('\0');
    isAttribute_.fill(false);
    cursor_ = 0;
    in.cursor = 0;
    return in;
  }
  if (aid == cics::aid::kPa1 || aid == cics::aid::kPa2 || aid == cics::aid::kPa3) return in;

  auto dataFrom = [this](int from, int count) {  // nulls are not sent
    std::string data;
    for (int i = 0; i < count; ++i) {
      const char c = buffer_[static_cast<std::size_t>(wrap(from + i))];
      if (c != '\0') data += c;
    }
    return data;
  };
  // The search from 0 covers the whole screen, so a negative result means there is no attribute at
  // all.
  if (fieldStartOf(0) < 0) {
    std::string data = dataFrom(0, kSize);
    if (!data.empty()) in.fields.push_back({0, std::move(data)});
    return in;
  }
  for (int p = 0; p < kSize; ++p) {
    if (!isAttribute_[static_cast<std::size_t>(p)]) continue;
    if (!(bitsOf(buffer_[static_cast<std::size_t>(p)]) & kModified)) continue;
    // Counts up to the next attribute; if p is the only one, the count comes round to it and ends
    // at 1919.
    int length = 0;
    while (!isAttribute_[static_cast<std::size_t>(wrap(p + 1 + length))]) ++length;
    // The position sent is the first data byte's, and a modified field of nulls still goes, with
    // empty data.
    in.fields.push_back({wrap(p + 1), dataFrom(p + 1, length)});
  }
  return in;
}

std::string LocalScreen::line(int row) const {
  std::string text(80, ' ');
  for (int c = 0; c < 80; ++c) {
    const std::size_t p = static_cast<std::size_t>(row * 80 + c);
    if (!isAttribute_[p] && buffer_[p] != '\0') text[static_cast<std::size_t>(c)] = buffer_[p];
  }
  return text;
}

char LocalScreen::attributeAt(int position) const {
  const int start = fieldStartOf(position);
  return start < 0 ? ' ' : buffer_[static_cast<std::size_t>(start)];
}

}  // namespace server::testing
