// reclens-demo: lays the demo's files into a server work directory.
//
//   reclens-demo --work DIR
//
// Defines the customer master (key-sequenced), the order log (relative-record) and the
// control file RLFILE (empty: layouts are stored in it through the running server) in the
// file table and loads their records. A file that is already defined is left as it is, so
// running it again never overwrites what a user changed. Run it while the server is down:
// the server installs the table's definitions when it starts.
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "demo_data.h"
#include "files/data_set.h"
#include "files/file_table.h"
#include "os/drive_path.h"

namespace {

namespace fs = std::filesystem;

// Defines a file and loads its records, unless the table defines it already.
bool install(files::DataSet& table, const os::DriveMap& drives, const files::FileDefinition& definition,
             const std::vector<files::Record>& records) {
  const std::string key = files::entryKey(definition.name, definition.group);
  if (table.get(key)) {
    std::cout << "reclens-demo: " << definition.name << " is defined already; left as it is\n";
    return true;
  }
  const auto path = drives.resolve(definition.dataSetName);
  if (!path) {
    std::cerr << "reclens-demo: no host path for " << definition.dataSetName << "\n";
    return false;
  }
  files::DataSet::create(*path);
  files::DataSet(*path).load(records);
  table.put(key, files::encodeEntry(definition));
  std::cout << "reclens-demo: " << definition.name << " defined with " << records.size() << " records in "
            << path->string() << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path work;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--work" && i + 1 < argc) {
      work = argv[++i];
    } else {
      std::cerr << "usage: reclens-demo --work DIR\n";
      return 2;
    }
  }
  if (work.empty()) {
    std::cerr << "usage: reclens-demo --work DIR\n";
    return 2;
  }
  try {
    os::DriveMap drives;
    drives.map('C', work / "data");
    const fs::path tablePath = work / "tables" / (std::string(files::kFileTableName) + ".db");
    files::DataSet::create(tablePath);
    files::DataSet table(tablePath);
    const bool ok = install(table, drives, demo::customerFile(), demo::customerRecords()) &&
                    install(table, drives, demo::orderFile(), demo::orderRecords()) &&
                    install(table, drives, demo::controlFile(), {});
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "reclens-demo: " << e.what() << "\n";
    return 1;
  }
}
