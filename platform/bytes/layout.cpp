/*
 * Reads and writes the fields of a byte area through their layout entries. Every access goes
 * through raw, which checks the bounds and returns the field's own bytes; text and fill work on
 * those directly, while numbers go to the codec chosen by the field's representation. checkLayout
 * tests a whole table without needing an area.
 */
#include "bytes/layout.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "bytes/codec.h"

namespace bytes {

std::span<char> Area::raw(const Field& f) const {
  // The negative tests come first because the casts to size_t would turn a negative value into a
  // huge one.
  if (f.offset < 0 || f.width < 0 || static_cast<std::size_t>(f.end()) > bytes_.size())
    throw std::out_of_range("field " + std::string(f.name) + " lies outside its area");
  return bytes_.subspan(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

// The result points into the area, so it changes with later writes and must not outlive the
// buffer.
std::string_view Area::text(const Field& f) const {
  const auto r = raw(f);
  return {r.data(), r.size()};
}

std::string_view Area::trimmed(const Field& f) const {
  std::string_view t = text(f);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return t;
}

// A value longer than the field loses its right end. It must not overlap the field, since memcpy
// does not allow that.
void Area::setText(const Field& f, std::string_view value) const {
  const auto r = raw(f);
  const std::size_t n = std::min(value.size(), r.size());
  std::memcpy(r.data(), value.data(), n);
  std::fill(r.begin() + static_cast<std::ptrdiff_t>(n), r.end(), ' ');
}

void Area::fill(const Field& f, char c) const {
  const auto r = raw(f);
  std::fill(r.begin(), r.end(), c);
}

std::optional<std::int64_t> Area::number(const Field& f) const {
  const auto r = raw(f);
  switch (f.rep) {
    case Rep::Digits: return digits::decode(r);
    case Rep::Packed:
    case Rep::PackedSigned: return packed::decode(r);
    case Rep::Zoned: return zoned::decode(r);
    case Rep::BigEndian: return bigEndian::decodeSigned(r);
    case Rep::BigEndianU: return static_cast<std::int64_t>(bigEndian::decodeUnsigned(r));
    // Reads two bytes whatever the field's width, so the table must give 2, which checkLayout
    // verifies.
    case Rep::Native16: return native16::decode(r);
    case Rep::Text:
    case Rep::Raw: break;
  }
  // Only a field without a numeric form gets here; bad bytes in a numeric field give nullopt
  // instead.
  throw std::logic_error("field " + std::string(f.name) + " holds no number");
}

bool Area::setNumber(const Field& f, std::int64_t value) const {
  const auto r = raw(f);
  switch (f.rep) {
    case Rep::Digits: return digits::encode(r, value);
    case Rep::Packed: return packed::encode(r, value, 0xF);
    case Rep::PackedSigned: return packed::encode(r, value, 0xC);
    case Rep::Zoned: return zoned::encode(r, value);
    case Rep::BigEndian:
    case Rep::BigEndianU: return bigEndian::encode(r, value);
    case Rep::Native16:
      // The 16-bit encoder cannot refuse a value, so the range is tested before the narrowing
      // cast.
      if (value < INT16_MIN || value > INT16_MAX) return false;
      native16::encode(r, static_cast<std::int16_t>(value));
      return true;
    case Rep::Text:
    case Rep::Raw: break;
  }
  throw std::logic_error("field " + std::string(f.name) + " holds no number");
}

std::string checkLayout(std::span<const Field> fields, int totalLength,
                        std::initializer_list<std::string_view> mayOverlap) {
  auto overlapAllowed = [&](std::string_view name) {
    return std::find(mayOverlap.begin(), mayOverlap.end(), name) != mayOverlap.end();
  };
  // Bounds and widths are checked for the whole table before any overlap, so such a fault is
  // reported first.
  for (const Field& f : fields) {
    if (f.offset < 0 || f.width <= 0 || f.end() > totalLength)
      return std::string(f.name) + " lies outside the area";
    if ((f.rep == Rep::Native16 && f.width != 2) || (f.rep == Rep::BigEndian && f.width > 8) ||
        (f.rep == Rep::BigEndianU && f.width > 8))
      return std::string(f.name) + " has a width its representation cannot hold";
  }
  for (std::size_t i = 0; i < fields.size(); ++i)
    for (std::size_t j = i + 1; j < fields.size(); ++j) {
      const Field& a = fields[i];
      const Field& b = fields[j];
      // Ends are exclusive: fields at 0 to 4 and 3 to 5 share byte 3, but one starting at 4 would
      // only touch the first. Naming either field of a pair is enough to allow the overlap.
      if (a.offset < b.end() && b.offset < a.end() && !overlapAllowed(a.name) && !overlapAllowed(b.name))
        return std::string(a.name) + " overlaps " + std::string(b.name);
    }
  return {};
}

}  // namespace bytes
