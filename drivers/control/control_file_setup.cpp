#include "control/control_file_setup.h"

#include <stdexcept>

#include "files/data_set.h"
#include "formats/control_file.h"

namespace control {

files::FileDefinition controlFileDefinition() {
  files::FileDefinition d;
  d.name = std::string(formats::kControlFileName);
  d.type = files::FileType::KeySequenced;
  // Where the installation as the README gives it puts the control file's data set (the
  // work-data directory C:\RECLENS\DATA), so that it keeps this one and the layouts
  // stored here before an installation are served after it.
  d.dataSetName = "C:\\RECLENS\\DATA\\RLFILE.VSM";
  d.keyPosition = 1;
  d.keyLength = formats::kControlKeyLength;
  d.maxRecordLength = formats::kControlRecordLength;
  d.secondRecordLength = formats::kControlRecordLength;
  d.description = "RECLENS CONTROL FILE";
  return d;
}

bool ensureControlFileDefined(const std::filesystem::path& fileTable, const os::DriveMap& drives) {
  const files::FileDefinition definition = controlFileDefinition();
  files::DataSet table(fileTable);
  const std::string key = files::entryKey(definition.name, definition.group);
  if (table.get(key)) return false;
  const auto path = drives.resolve(definition.dataSetName);
  if (!path) throw std::runtime_error("no host directory for " + definition.dataSetName);
  // The data set is made before the entry, so if this throws, the table stays unchanged and a
  // later call tries again.
  files::DataSet::create(*path);
  table.put(key, files::encodeEntry(definition));
  return true;
}

}  // namespace control
