// A typed number as the bytes of its field: the conversion of an update, so that a field
// reads back with the same rules it is shown with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "layout/field_shape.h"

namespace layout {

// `magnitude` is the number without its sign, scaled by ten to the decimal places (at most
// 18 digits); `negative` counts only for a signed field. The result has the field's length:
//   "ZN"  the number's digits, a negative one with X'40' added to its last digit;
//   "PD"  the number's half-bytes with sign C / D (signed) or F (unsigned);
//   "BI"  big-endian binary of 1 to 8 bytes, two's complement when signed.
// nullopt when the field's bytes cannot hold the number exactly (more digits than it has,
// a binary number past its range: nothing is dropped), for another type, or a binary field
// longer than 8 bytes.
std::optional<std::string> encodeNumber(const FieldShape& field, std::uint64_t magnitude,
                                        bool negative);

}  // namespace layout
