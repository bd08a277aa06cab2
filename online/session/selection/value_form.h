// How a typed condition value is read: a double-quoted character string, X and
// double-quoted hex digits, or plain text without blanks; at most 37 value characters in
// every form, which is what the record list keeps of a value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace selection {

inline constexpr int kMaxValueLength = 37;

struct ConditionValue {
  char type;          // 'C' characters, 'X' hex digits
  std::string value;  // as typed, without the quotes
};

// `typed` is the string field with its leading blanks already removed. nullopt: the text
// fits no form ("UNRECOGNIZED ARGUMENT").
std::optional<ConditionValue> readConditionValue(std::string_view typed);

}  // namespace selection
