#include "layout/layout_records.h"

#include <algorithm>
#include <stdexcept>

#include "formats/control_file.h"

namespace layout {

namespace {

using R = formats::LayoutFieldRecord;

// The builder keeps every figure within its field; a figure that does not fit is a fault
// here, never a record to write.
void setFigure(const bytes::Area& area, const bytes::Field& field, std::int64_t value) {
  if (!area.setNumber(field, value))
    throw std::logic_error(std::string(field.name) + " cannot hold " + std::to_string(value));
}

}  // namespace

std::string layoutFieldRecord(std::string_view layoutName, const LayoutEntry& entry) {
  std::string record = formats::clearedLayoutRecord();
  const bytes::Area area(record);
  area.setText(R::kKey, formats::fieldRecordKey(layoutName, entry.sequenceNumber));
  area.setText(R::kLevelNumber, entry.levelNumber);
  area.setText(R::kDataName, entry.dataName);
  area.setText(R::kRedefinesFlag, entry.redefines ? "Y" : "");
  area.setText(R::kSignFlag, std::string(1, entry.signFlag));
  setFigure(area, R::kOccurrenceNumber, entry.occurrenceNumber);
  area.setText(R::kFieldType, fieldTypeCode(entry.fieldType));
  setFigure(area, R::kFieldLength, entry.fieldLength);
  setFigure(area, R::kStartPosition, entry.startPosition);
  setFigure(area, R::kDecimalPlaces, entry.decimalPlaces);
  setFigure(area, R::kIntegerDigits, entry.integerDigits);
  // A name of more than 99 characters cannot be written on one line of a description.
  setFigure(area, R::kNameLength, std::min(entry.nameLength, 99));
  area.setText(R::kPictureText, entry.pictureText);
  area.setText(R::kUsageText, entry.usageText);
  setFigure(area, R::kRedefinedSequence, entry.redefinedSequence);
  return record;
}

std::string layoutServiceRecord(std::string_view layoutName, int fieldCount) {
  std::string record = formats::clearedLayoutRecord();
  const bytes::Area area(record);
  area.setText(formats::LayoutServiceRecord::kKey, formats::serviceRecordKey(layoutName));
  setFigure(area, formats::LayoutServiceRecord::kFieldCount, fieldCount);
  return record;
}

}  // namespace layout
