/*
 * Resolves a name to an entry address, from the cache or by opening its shared library, and builds
 * mapsets on top of that same look-up. Definitions change the tables under the exclusive lock and
 * replace or drop what was cached under the name, so the next look-up sees the new one. Names lose
 * their trailing blanks first, so padded and unpadded forms share a key.
 */
#include "program_loader.h"

#include <dlfcn.h>

#include <mutex>

#include "server/server.h"

namespace server {

namespace {
std::string trimmed(std::string_view name) {
  // For an all-blank name npos + 1 wraps to 0, which gives an empty string.
  return std::string(name.substr(0, name.find_last_not_of(' ') + 1));
}
}  // namespace

ProgramLoader::ProgramLoader(std::filesystem::path directory, Log log)
    : directory_(std::move(directory)), log_(std::move(log)) {}

void ProgramLoader::define(std::string_view name, std::filesystem::path library) {
  std::lock_guard lock(mutex_);
  const std::string key = trimmed(name);
  ++definitions_;
  loaded_.erase(key);
  forgetMapset(key);
  libraries_[key] = std::move(library);
}

void ProgramLoader::define(std::string_view name, cics::ProgramEntry entry) {
  std::lock_guard lock(mutex_);
  const std::string key = trimmed(name);
  ++definitions_;
  forgetMapset(key);
  loaded_[key] = reinterpret_cast<void*>(entry);
}

void ProgramLoader::forgetMapset(const std::string& name) {
  if (auto it = mapsets_.find(name); it != mapsets_.end()) {
    // Kept rather than destroyed, so pointers that mapset() has already returned stay valid.
    replacedMapsets_.push_back(std::move(it->second));
    mapsets_.erase(it);
  }
}

cics::ProgramEntry ProgramLoader::program(std::string_view name) {
  return reinterpret_cast<cics::ProgramEntry>(entryOf(trimmed(name)));
}

const bms::LoadedMapset* ProgramLoader::mapset(std::string_view name) {
  const std::string key = trimmed(name);
  for (;;) {
    std::uint64_t definitionsSeen;
    {
      std::shared_lock lock(mutex_);
      if (auto it = mapsets_.find(key); it != mapsets_.end()) return it->second.get();
      definitionsSeen = definitions_;
    }
    using MapsetEntry = const bms::MapsetDef* (*)();
    // entryOf() locks mutex_ itself, so the shared lock above must be released by now.
    auto entry = reinterpret_cast<MapsetEntry>(entryOf(key));
    const bms::MapsetDef* definition = entry ? entry() : nullptr;
    if (!definition) return nullptr;
    std::lock_guard lock(mutex_);
    // If the count was 5 at the look-up and is 6 now, the loop starts over, even when the
    // definition was for another name.
    if (definitions_ != definitionsSeen) continue;  // what was looked up may be replaced
    auto& loaded = mapsets_[key];
    if (!loaded) loaded = std::make_unique<const bms::LoadedMapset>(*definition);
    return loaded.get();
  }
}

void* ProgramLoader::entryOf(const std::string& name) {
  // The name becomes part of a path: only plain resource names get that far.
  if (!validResourceName(name, 8)) return nullptr;
  {
    std::shared_lock lock(mutex_);
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  }
  std::lock_guard lock(mutex_);
  // Another thread may have loaded it between the two locks.
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;

  auto defined = libraries_.find(name);
  const std::filesystem::path library =
      defined != libraries_.end() ? defined->second : directory_ / (name + ".DLL");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(library, ec)) return nullptr;
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // The log runs with mutex_ held, so it must not call back into the loader.
    if (log_) log_("cannot load " + library.string() + ": " + dlerror());
    return nullptr;
  }
  void* entry = dlsym(handle, name.c_str());
  if (!entry) {
    if (log_) log_(library.string() + " has no entry " + name);
    return nullptr;  // the handle stays open: unloading is never done (see the header)
  }
  loaded_[name] = entry;
  return entry;
}

}  // namespace server
