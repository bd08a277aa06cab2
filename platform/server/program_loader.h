// Loads programs and mapsets from their libraries on first use and keeps them loaded for
// the life of the process: a library is never unloaded, because code of a program may
// still be on a stack (its unwinding, its static objects) when the server stops.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>

#include <memory>
#include <vector>

#include "bms/loaded_mapset.h"
#include "cics/api.h"

namespace server {

class ProgramLoader {
 public:
  using Log = std::function<void(std::string_view)>;
  ProgramLoader(std::filesystem::path directory, Log log);

  void define(std::string_view name, std::filesystem::path library);
  void define(std::string_view name, cics::ProgramEntry entry);

  // nullptr when the name is not a valid program name or its library is absent or broken.
  // A library that is absent is looked for again next time (the installer may copy it).
  cics::ProgramEntry program(std::string_view name);
  // The mapset, its maps checked when it is first asked for.
  const bms::LoadedMapset* mapset(std::string_view name);

 private:
  void* entryOf(const std::string& name);
  void forgetMapset(const std::string& name);  // with mutex_ held

  std::filesystem::path directory_;
  Log log_;
  std::shared_mutex mutex_;  // shared: a look-up of what is loaded; unique: loading
  std::map<std::string, std::filesystem::path, std::less<>> libraries_;  // defined elsewhere
  std::map<std::string, void*, std::less<>> loaded_;                     // name -> entry
  std::map<std::string, std::unique_ptr<const bms::LoadedMapset>, std::less<>> mapsets_;
  // Mapsets a later definition replaced: a task may still be looking at one.
  std::vector<std::unique_ptr<const bms::LoadedMapset>> replacedMapsets_;
  // Counts definitions, so that a mapset looked up outside the lock is not kept when a
  // definition of it came in meanwhile.
  std::uint64_t definitions_ = 0;
};

}  // namespace server
