// The control file RLFILE as a server's file table defines it. A new work directory gets
// it with an empty data set; the layout preprocessor fills it through RLFDRV.
#pragma once

#include <filesystem>

#include "files/file_table.h"
#include "os/drive_path.h"

namespace control {

// Key-sequenced, the 25-byte key at position 1, 150-byte records, C:\RECLENS\DATA\RLFILE.VSM.
files::FileDefinition controlFileDefinition();

// Defines RLFILE in the file table at `fileTable` and makes its empty data set, unless the
// table defines it already (then nothing is touched). True when it added the definition:
// the server then installs the table's definitions again.
bool ensureControlFileDefined(const std::filesystem::path& fileTable, const os::DriveMap& drives);

}  // namespace control
