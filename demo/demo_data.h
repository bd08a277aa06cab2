// The demo's files: what they are called, how they are defined, and their records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/data_set.h"
#include "files/file_table.h"

namespace demo {

inline constexpr int kCustomerRecords = 3000;
inline constexpr int kOrderRecords = 1200;

// The definitions of the demo's files in the file table.
files::FileDefinition customerFile();
files::FileDefinition orderFile();
// The control file RLFILE, empty until a layout is stored in it.
files::FileDefinition controlFile();

// Records, the same on every run: key-sequenced records keyed by their customer id, and
// relative records numbered from 1.
std::vector<files::Record> customerRecords();
std::vector<files::Record> orderRecords();

}  // namespace demo
