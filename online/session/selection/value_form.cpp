#include "value_form.h"

#include <algorithm>

#include "online/record_display.h"

namespace selection {
namespace {

constexpr char kQuote = '"';

// A quoted character string is kept behind a one-character type marker in 40 positions,
// so its closing quote must lie within position 39; plain text is handled as if it had
// been quoted, which leaves it 37 characters.
constexpr std::size_t kLastClosingQuote = 39;

bool hexDigits(std::string_view value) {
  char invalid = 'N';
  for (char c : value) online::hexDigitCheck(c, invalid);
  return invalid != 'Y';
}

std::optional<ConditionValue> between(char type, std::string_view value) {
  if (value.empty() || value.size() > static_cast<std::size_t>(kMaxValueLength)) return std::nullopt;
  if (type == 'X' && !hexDigits(value)) return std::nullopt;
  return ConditionValue{type, std::string(value)};
}

}  // namespace

std::optional<ConditionValue> readConditionValue(std::string_view typed) {
  const auto last = typed.find_last_not_of(' ');
  if (last == std::string_view::npos) return std::nullopt;
  const std::string_view text = typed.substr(0, last + 1);  // ends at its last character
  const bool opensQuoted = text.front() == kQuote;
  const bool opensHex = text.size() >= 2 && text[0] == 'X' && text[1] == kQuote;
  const bool closesQuoted = text.back() == kQuote;

  // A lone quote both opens and closes; its value is empty, like that of two quotes.
  if (opensQuoted && closesQuoted) {
    if (text.size() > kLastClosingQuote) return std::nullopt;
    return between('C', text.size() < 2 ? std::string_view() : text.substr(1, text.size() - 2));
  }
  if (opensHex && closesQuoted)  // X and a lone quote: empty as well
    return between('X', text.size() < 3 ? std::string_view() : text.substr(2, text.size() - 3));
  if (text.find(' ') != std::string_view::npos) return std::nullopt;
  if (opensQuoted || closesQuoted || opensHex) return std::nullopt;
  return between('C', text);
}

}  // namespace selection
