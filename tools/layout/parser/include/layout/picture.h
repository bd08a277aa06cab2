// What a picture string and a usage say about an item's type, digits and storage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "layout/layout_entry.h"

namespace layout {

struct PictureAnalysis {
  FieldType fieldType = FieldType::Other;
  char signFlag = ' ';
  std::int64_t fieldLength = 0;  // the length the field record shows
  int integerDigits = 0;
  int decimalPlaces = 0;
  // A number's positions: its digits (9) and its scaling positions (P).
  std::int64_t digits = 0;
  std::int64_t scalingPositions = 0;
  // Bytes the item occupies in the record, the field record's length for every item the
  // analysis accepts.
  std::int64_t storageLength = 0;
  // Set when the item has no type of its own in the layout records and is stored as
  // character bytes of its true length: what it is ("floating point").
  std::optional<std::string> storedAsCharacters;
  // Why the item cannot be laid out.
  std::optional<std::string> failure;
};

// Where a SIGN clause puts the sign of a number shown as digits. The layout records' zoned
// numbers carry it in the last digit, as a number without the clause does.
enum class SignPosition { LastDigit, FirstDigit, Separate };

// `picture` as written, in any case. Edited and alphabetic pictures are character items of
// their true length.
PictureAnalysis analysePicture(std::string_view picture, Usage usage,
                               SignPosition sign = SignPosition::LastDigit);
// An item without a picture whose usage gives its length (floating point).
PictureAnalysis analyseUsageOnly(Usage usage);

// The normalised picture of an analysed item: X(n), S9(n)V9(m) and the like; blank when
// the item is a group.
std::string normalisedPicture(const LayoutEntry& entry);
std::string_view usageText(FieldType type);

}  // namespace layout
