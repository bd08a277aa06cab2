// Replacing a file that a running process may have loaded (a server's program library, a
// tool's shared library): the new contents are written beside it under a name of their own
// and renamed over it in one step. A process that has the old file open or mapped goes on
// with it, and nobody ever sees the file half written.
#pragma once

#include <filesystem>
#include <system_error>

namespace os {

// Copies `from` to `to` that way, with the permissions of `from`, and on disk before it
// returns true. On failure nothing is left beside `to`, and `to` is as it was, but for one
// case: the rename is done and only its flush to disk failed, so `to` is the copy already
// though it may not outlast a crash.
bool copyReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

}  // namespace os
