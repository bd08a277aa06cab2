/*
 * Builds and decodes control-file keys and records in memory, with no file access of its own. The
 * key builders and the cleared record start from a blank string and write through a bytes::Area
 * laid over it, so bytes that no field sets stay blank. The two record readers check the size
 * before they copy the bytes they decode.
 */
#include "formats/control_file.h"

#include <algorithm>
#include <stdexcept>

#include "bytes/key.h"

namespace formats {
namespace {

std::string blankRecord(int length) { return std::string(static_cast<std::size_t>(length), ' '); }

void setNumberOrThrow(const bytes::Area& area, const bytes::Field& field, std::int64_t value) {
  if (!area.setNumber(field, value))
    throw std::out_of_range(std::string(field.name) + " cannot hold " + std::to_string(value));
}

}  // namespace

std::string fieldRecordKey(std::string_view layoutName, int sequenceNumber) {
  using R = LayoutFieldRecord;
  std::string key = blankRecord(kControlKeyLength);
  const bytes::Area area(key);
  area.setText(R::kLayoutName, layoutName);
  area.setText(R::kRecordKind, R::kKind);
  // Five digits hold at most 99999, so 100000 throws std::out_of_range and no key is returned.
  setNumberOrThrow(area, R::kSequenceNumber, sequenceNumber);
  return key;
}

std::string serviceRecordKey(std::string_view layoutName) {
  using R = LayoutServiceRecord;
  std::string key = blankRecord(kControlKeyLength);
  const bytes::Area area(key);
  area.setText(R::kPrefix, kServiceKeyPrefix);
  area.setText(R::kLayoutName, layoutName);
  return key;
}

std::string keyAfter(std::string_view key) {
  std::string next(key);
  (void)bytes::keySuccessor(next);
  return next;
}

std::string clearedLayoutRecord() {
  using R = LayoutFieldRecord;
  std::string record = blankRecord(kControlRecordLength);
  const bytes::Area area(record);
  // The sequence number lies inside the key, so it becomes 00000 while the rest of the key stays
  // blank.
  for (const bytes::Field& f : R::kFields)
    if (f.rep == bytes::Rep::Digits) setNumberOrThrow(area, f, 0);
  return record;
}

bool isGenericName(std::string_view name) {
  // Trailing blanks are skipped, so "AB*   " is generic; an empty or all-blank name gives npos and
  // is not.
  const auto last = name.find_last_not_of(' ');
  return last != std::string_view::npos && name[last] == '*';
}

bool isTypedControl(char byte) {
  // Where char is signed, 0xC4 would be negative and so below 0x20, turning a Latin-1 letter into
  // a control.
  const auto b = static_cast<unsigned char>(byte);
  return b < 0x20 || (b >= 0x7F && b <= 0x9F);
}

LayoutNameFault layoutNameFault(std::string_view name) {
  // Tested first, so a name with both faults, such as "A\x01*", is NotTypable.
  if (std::any_of(name.begin(), name.end(), isTypedControl)) return LayoutNameFault::NotTypable;
  if (isGenericName(name)) return LayoutNameFault::Generic;
  return LayoutNameFault::None;
}

std::optional<std::string> serviceRecordLayout(std::span<const char> record) {
  using R = LayoutServiceRecord;
  if (record.size() < static_cast<std::size_t>(kControlKeyLength)) return std::nullopt;
  std::string key(record.data(), static_cast<std::size_t>(kControlKeyLength));
  const bytes::Area area(key);
  if (area.text(R::kPrefix) != kServiceKeyPrefix) return std::nullopt;
  return std::string(area.trimmed(R::kLayoutName));
}

int pageLengthCode(std::optional<std::span<const char>> printParameters) {
  constexpr int kDefault = 11;
  if (!printParameters || printParameters->size() < static_cast<std::size_t>(kControlRecordLength))
    return kDefault;
  std::string record(printParameters->data(), static_cast<std::size_t>(kControlRecordLength));
  const auto code = bytes::Area(record).number(PrintParametersRecord::kPageLengthCode);
  // Digits that do not parse, such as "  12 ", leave code empty; that equals neither 11 nor 12, so
  // *code is read only when it holds a value.
  return code == 11 || code == 12 ? static_cast<int>(*code) : kDefault;
}

}  // namespace formats
