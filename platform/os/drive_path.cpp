#include "os/drive_path.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <vector>

namespace os {
namespace {

char driveLetter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// The entry of directory whose name matches name: the exact name when it exists, else the
// first match without regard to case in name order (a case-sensitive host may hold both).
std::optional<std::string> matchingEntry(const std::filesystem::path& directory, std::string_view name) {
  std::error_code ec;
  if (std::filesystem::exists(directory / std::string(name), ec)) return std::string(name);
  std::optional<std::string> best;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (sameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  return best;
}

// Whether `host`, once every symbolic link on it is followed, still lies in the drive's
// directory `root`. A link that leads nowhere could be made to lead anywhere before the
// path is used, so it does not stay inside.
bool staysInside(const std::filesystem::path& root, const std::filesystem::path& host) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path walked = root;
  for (const fs::path& name : host.lexically_relative(root)) {
    walked /= name;
    const fs::file_status status = fs::symlink_status(walked, ec);
    if (ec || !fs::exists(status)) break;  // nothing lies below a name that is not there
    if (fs::is_symlink(status) && !fs::exists(walked, ec)) return false;
  }
  const fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return false;
  const fs::path resolved = fs::weakly_canonical(host, ec);
  if (ec) return false;
  return std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end()).first == base.end();
}

}  // namespace

bool namesADrive(std::string_view oldPath) {
  return oldPath.size() >= 2 && oldPath[1] == ':' && std::isalpha(static_cast<unsigned char>(oldPath[0]));
}

void DriveMap::map(char drive, std::filesystem::path hostDirectory) {
  drives_[driveLetter(drive)] = std::move(hostDirectory);
}

bool DriveMap::maps(char drive) const { return drives_.contains(driveLetter(drive)); }

std::optional<std::filesystem::path> DriveMap::resolve(std::string_view oldPath, char defaultDrive) const {
  std::string_view rest = trim(oldPath);
  char drive = defaultDrive;
  if (namesADrive(rest)) {
    drive = rest[0];
    rest.remove_prefix(2);
  }
  const auto root = drives_.find(driveLetter(drive));
  if (root == drives_.end()) return std::nullopt;

  std::vector<std::string_view> names;
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of("\\/");
    const std::string_view name = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") return std::nullopt;  // a table entry must not reach outside its drive
    for (char c : name)
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    names.push_back(name);
  }
  if (names.empty()) return std::nullopt;

  std::filesystem::path host = root->second;
  bool existing = true;
  for (std::string_view name : names) {
    std::optional<std::string> found = existing ? matchingEntry(host, name) : std::nullopt;
    existing = found.has_value();
    host /= found ? *found : std::string(name);
  }
  if (!staysInside(root->second, host)) return std::nullopt;  // a symbolic link leads out
  return host;
}

}  // namespace os
