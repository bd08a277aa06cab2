// Defining files in a server work directory while its server is down: the entry in the
// file table, and the data set the entry names.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "files/data_set.h"
#include "files/file_table.h"

namespace demo {

enum class Defined { Now, Already, Failed };

// Defines the file and loads `records` into its data set (made empty first when it is
// missing; a data set that is there keeps what it holds), unless the file table defines the
// file already: then nothing is changed. Says what it did on `out`, what failed on `err`, each line
// beginning with the name of the `tool`.
Defined defineFile(const std::filesystem::path& work, const files::FileDefinition& definition,
                   const std::vector<files::Record>& records, std::string_view tool, std::ostream& out,
                   std::ostream& err);

}  // namespace demo
