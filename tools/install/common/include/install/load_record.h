// ResourceLoadRecord: one line of the load file RLRDOFL.CBL, a record the resource load
// deletes and then writes in the server table it names.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "bytes/layout.h"

namespace install {

struct ResourceLoadRecord {
  using Field = bytes::Field;
  using Rep = bytes::Rep;
  static constexpr Field kTargetFile{"targetFile", 0, 8, Rep::Text};  // e.g. FAACTFTB
  static constexpr Field kRecordKey{"recordKey", 8, 50, Rep::Raw};
  static constexpr Field kRecordLength{"recordLength", 58, 3, Rep::PackedSigned};  // 5 digits
  static constexpr Field kKeyLength{"keyLength", 61, 2, Rep::PackedSigned};        // 3 digits
  static constexpr Field kRecordData{"recordData", 63, 8196, Rep::Raw};
  static constexpr int kLength = 8259;
  static constexpr std::array kFields{kTargetFile, kRecordKey, kRecordLength, kKeyLength, kRecordData};
};

// The line of the load file that loads `data` under `key` into `targetFile`.
std::string loadRecord(std::string_view targetFile, std::string_view key, std::string_view data, int keyLength);

}  // namespace install
