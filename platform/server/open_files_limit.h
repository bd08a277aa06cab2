// The server's limit of open files: every terminal's and external-call client's connection
// holds a descriptor, and every data set the connections it keeps.
#pragma once

#include <cstddef>
#include <string>

namespace server {

// Raises the process's soft limit of open files to `needed` (never lowers it), as far as
// its hard limit allows. Returns the line for the log when it cannot go that far, else an
// empty one.
std::string raiseOpenFilesLimit(std::size_t needed);

}  // namespace server
