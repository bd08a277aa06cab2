#include "online/shown_image.h"

#include <array>
#include <cstdint>

namespace online {
namespace {

constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kPrime = 0x100000001b3ULL;

std::uint64_t mix(std::uint64_t digest, unsigned char byte) { return (digest ^ byte) * kPrime; }

}  // namespace

std::string shownImageCheck(std::span<const char> shown) {
  std::uint64_t digest = kOffsetBasis;
  // The length first: a record cut short at the page's end does not check like the page.
  for (std::size_t length = shown.size(), k = 0; k < 8; ++k, length >>= 8)
    digest = mix(digest, static_cast<unsigned char>(length & 0xFF));
  for (char byte : shown) digest = mix(digest, static_cast<unsigned char>(byte));
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(16, '0');
  for (int k = 15; k >= 0; --k, digest >>= 4) text[static_cast<std::size_t>(k)] = kDigits[digest & 0xF];
  return text;
}

}  // namespace online
