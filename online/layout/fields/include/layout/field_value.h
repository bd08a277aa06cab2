// The value text of a field: its bytes as characters or hex digits, or its number as a
// sign, digits and a decimal point. The text is 64 characters (a row shows the first 31);
// the typed-value checks read these texts back.
#pragma once

#include <span>
#include <string>

#include "layout/field_shape.h"

namespace layout {

inline constexpr int kValueWorkLength = 64;
inline constexpr int kRowValueLength = 31;

enum class ValueForm { Character, Hex };

struct FieldValue {
  std::string text;      // kValueWorkLength characters
  // A numeric field that holds no valid number of its type, or does not lie wholly in
  // the record: the text is one '.' per byte shown.
  bool invalid = false;
};

// `record` is the record as far as its length: no byte past its end is shown.

// ShowFieldBytes: each byte through the character display rule, or as two hex digits (at
// most 32 bytes then).
FieldValue showFieldBytes(const FieldShape& field, std::span<const char> record, ValueForm form);

// FormatNumericValue: a "PD", "BI" or "ZN" field's number: the sign ('+', '-' or blank),
// then the integer digits, a point and the decimals, in 20 characters.
FieldValue formatNumericValue(const FieldShape& field, std::span<const char> record);

// The value a field row shows in `form`: blank for a group, the number of a numeric field
// in character form, the bytes otherwise.
FieldValue fieldValue(const FieldShape& field, std::span<const char> record, ValueForm form);

}  // namespace layout
