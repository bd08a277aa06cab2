/*
 * Pairs a data set on the mapped drive with an entry in the work directory's file table. The table
 * is looked up first and the host path resolved next, so a name already defined or a data set
 * without a path returns before that data set is touched.
 */
#include "work_files.h"

#include <ostream>
#include <string>

#include "os/drive_path.h"

namespace demo {

Defined defineFile(const std::filesystem::path& work, const files::FileDefinition& definition,
                   const std::vector<files::Record>& records, std::string_view tool, std::ostream& out,
                   std::ostream& err) {
  // Drive C: is <work>/data, as the server maps it.
  os::DriveMap drives;
  drives.map('C', work / "data");
  const std::filesystem::path tablePath = work / "tables" / (std::string(files::kFileTableName) + ".db");
  files::DataSet::create(tablePath);
  files::DataSet table(tablePath);

  const std::string key = files::entryKey(definition.name, definition.group);
  if (table.get(key)) {
    out << tool << ": " << definition.name << " is defined already; left as it is\n";
    return Defined::Already;
  }
  const auto path = drives.resolve(definition.dataSetName);
  if (!path) {
    err << tool << ": no host path for " << definition.dataSetName << " (data sets lie on drive C:, "
        << (work / "data").string() << ")\n";
    return Defined::Failed;
  }
  files::DataSet::create(*path);
  if (!records.empty()) files::DataSet(*path).load(records);
  // The entry is written last: if making or loading the data set throws, the table still lacks the
  // file.
  table.put(key, files::encodeEntry(definition));
  out << tool << ": " << definition.name << " defined, data set " << path->string();
  if (!records.empty()) out << " loaded with " << records.size() << " records";
  out << "\n";
  return Defined::Now;
}

}  // namespace demo
