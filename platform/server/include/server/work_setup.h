// What a product adds to a work directory when the server process starts on it.
//
// The server process (reclens_server_process: its main) knows nothing of the programs it
// serves. A product builds its server executable from that library and a file of its own
// that registers its set-up steps from a static object:
//
//     const bool registered = server::addWorkDirectorySetup([](server::WorkDirectorySetup::Context& c) {...});
//
// The steps run once, in the order registered, after file control has opened the work
// directory and before any terminal or external call is taken.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace files {
class FileManager;
}
namespace os {
class DriveMap;
}

namespace server {

struct WorkDirectorySetup {
  struct Context {
    const std::filesystem::path& work;
    files::FileManager& files;
    const os::DriveMap& drives;
    std::function<void(std::string_view)> log;
  };
  using Step = std::function<void(Context&)>;
};

// Registers a step; returns true, for the static object that holds the registration.
bool addWorkDirectorySetup(WorkDirectorySetup::Step step);
// The steps registered so far.
const std::vector<WorkDirectorySetup::Step>& workDirectorySetups();

}  // namespace server
