/*
 * Holds a program's own fixed-size copy of the session area and reads its fields through a view
 * over those bytes.
 */
#include "online/session_commarea.h"

#include <algorithm>

namespace online {

void SessionCommareaCopy::receive(std::span<const char> received) {
  // Blanking first keeps bytes of an earlier, longer area from surviving behind a shorter one.
  blank();
  const std::size_t n = std::min(received.size(), bytes_.size());
  std::copy_n(received.begin(), n, bytes_.begin());
}

std::span<const char> SessionCommareaCopy::front(int length) const {
  const auto n = static_cast<std::size_t>(std::clamp(length, 0, SessionCommarea::kLength));
  return std::span<const char>(bytes_).first(n);
}

bytes::Area SessionCommareaCopy::readArea() const {
  // The view takes a mutable span; the const callers here only read through it.
  return bytes::Area(std::span<char>(const_cast<char*>(bytes_.data()), bytes_.size()));
}

std::string_view SessionCommareaCopy::text(const bytes::Field& f) const { return readArea().text(f); }
std::string_view SessionCommareaCopy::trimmed(const bytes::Field& f) const { return readArea().trimmed(f); }
std::optional<std::int64_t> SessionCommareaCopy::number(const bytes::Field& f) const {
  return readArea().number(f);
}

}  // namespace online
