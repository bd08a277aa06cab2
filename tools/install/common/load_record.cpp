/*
 * Builds one fixed-length load line by laying the fields over a blank record, which keeps its full
 * length however short the data is.
 */
#include "install/load_record.h"

namespace install {

std::string loadRecord(std::string_view targetFile, std::string_view key, std::string_view data, int keyLength) {
  using L = ResourceLoadRecord;
  std::string record(L::kLength, ' ');
  const bytes::Area area(record);
  area.setText(L::kTargetFile, targetFile);
  area.setText(L::kRecordKey, key);
  // The size of `data` itself, not the 8196 bytes of its field.
  area.setNumber(L::kRecordLength, static_cast<std::int64_t>(data.size()));
  area.setNumber(L::kKeyLength, keyLength);
  area.setText(L::kRecordData, data);
  return record;
}

}  // namespace install
