// What a picture string and a usage say about an item's type, digits and storage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "layout/layout_entry.h"

namespace layout {

struct PictureAnalysis {
  FieldType fieldType = FieldType::Other;
  char signFlag = ' ';
  std::int64_t fieldLength = 0;  // the length the field record shows; 0 when unanalysed
  int integerDigits = 0;
  int decimalPlaces = 0;
  // Bytes the item occupies in the record. Equal to fieldLength for analysed pictures; for
  // edited and alphabetic pictures, whose field records show no length, it still moves the
  // following items to where the compiler puts them.
  std::int64_t storageLength = 0;
};

PictureAnalysis analysePicture(std::string_view picture, Usage usage);

// The normalised picture of an analysed item: X(n), S9(n)V9(m) and the like; blank when
// the item is a group or its picture was not analysed.
std::string normalisedPicture(const LayoutEntry& entry);
std::string_view usageText(FieldType type);

}  // namespace layout
