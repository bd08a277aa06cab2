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
#include "work_files.h"

int main(int argc, char** argv) {
  std::filesystem::path work;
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
    for (const auto& [definition, records] :
         {std::pair{demo::customerFile(), demo::customerRecords()},
          std::pair{demo::orderFile(), demo::orderRecords()},
          std::pair{demo::controlFile(), std::vector<files::Record>{}}}) {
      if (demo::defineFile(work, definition, records, "reclens-demo", std::cout, std::cerr) ==
          demo::Defined::Failed)
        return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "reclens-demo: " << e.what() << "\n";
    return 1;
  }
}
