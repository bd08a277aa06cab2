#include "eci/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace eci {
namespace {

std::string padded8(std::string_view value) {
  std::string out(value.substr(0, kCredentialLength));
  out.resize(kCredentialLength, ' ');
  return out;
}

// Compares without stopping at the first difference, so that the time taken says nothing
// of how much of a guess was right.
bool sameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool Credentials::accepts(std::string_view userId8, std::string_view password8) const {
  const bool userMatches = sameBytes(padded8(userId), padded8(userId8));
  const bool passwordMatches = sameBytes(padded8(password), padded8(password8));
  return userMatches && passwordMatches;
}

namespace {

// A value and where it came from, so that a message can name the setting without its value.
struct Setting {
  std::string value;
  std::string name;
};

// Why a value cannot be used as given, or empty when it can: the block carries 8 characters,
// and an empty value would make a blank one valid.
std::string unusable(const Setting& setting) {
  if (setting.value.empty()) return setting.name + " is empty";
  if (setting.value.size() > kCredentialLength)
    return setting.name + " is longer than " + std::to_string(kCredentialLength) + " characters";
  return {};
}

// The same for a value of the settings file, where blanks around it cannot be told from it.
std::string unusableInFile(const Setting& setting) {
  if (std::string why = unusable(setting); !why.empty()) return why;
  if (isBlank(setting.value.front()) || isBlank(setting.value.back()))
    return setting.name + " begins or ends with a blank";
  return {};
}

bool isBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), isBlank);
}

// Whether the settings path names a file to read: false when nothing is there, and false
// with `refusal` set when what is there cannot be used as a settings file.
bool settingsFileThere(const std::filesystem::path& file, const std::string& where, std::string& refusal) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0) {
    if (errno != ENOENT) refusal = where + " cannot be read: " + std::strerror(errno);
    return false;
  }
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    refusal = where + " is not a regular file";
  else if (status.st_uid != ::getuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    refusal = where + " must belong to you and be readable by you only";
  return refusal.empty();
}

// The settings file's lines, each understood or refused. Returns false with `error` set.
bool readSettingsFile(const std::filesystem::path& file, std::optional<Setting>& userId,
                      std::optional<Setting>& password, std::string& error) {
  const std::string where = "settings file " + file.string();
  if (std::string refusal; !settingsFileThere(file, where, refusal)) {
    if (refusal.empty()) return true;  // the settings are taken from elsewhere
    error = std::move(refusal);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = where + " cannot be read";
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isBlankLine(line)) continue;
    const std::string lineName = file.string() + " line " + std::to_string(number);
    const std::size_t equals = line.find('=');
    const std::string_view key = std::string_view(line).substr(0, equals);
    std::optional<Setting>* setting = key == "userid" ? &userId : key == "password" ? &password : nullptr;
    if (equals == std::string::npos || !setting) {
      error = where + " line " + std::to_string(number) + " is not a setting: lines are userid=... or password=...";
      return false;
    }
    const Setting given{line.substr(equals + 1), std::string(key) + "= in " + lineName};
    if (*setting) {
      error = "the external-call " + given.name + " sets it a second time";
      return false;
    }
    if (std::string why = unusableInFile(given); !why.empty()) {
      error = "the external-call " + why;
      return false;
    }
    *setting = given;
  }
  if (in.bad()) {
    error = where + " cannot be read";
    return false;
  }
  return true;
}

}  // namespace

std::optional<Credentials> loadCredentials(const std::filesystem::path& file, std::string& error) {
  std::optional<Setting> userId, password;
  if (!file.empty() && !readSettingsFile(file, userId, password, error)) return std::nullopt;
  if (const char* value = environment("RECLENS_ECI_USERID")) userId = Setting{value, "RECLENS_ECI_USERID"};
  if (const char* value = environment("RECLENS_ECI_PASSWORD")) password = Setting{value, "RECLENS_ECI_PASSWORD"};

  for (const auto& setting : {userId, password}) {
    if (!setting) continue;
    if (std::string why = unusable(*setting); !why.empty()) {
      error = "the external-call " + why;
      return std::nullopt;
    }
  }
  Credentials credentials;
  credentials.userId = userId ? userId->value : std::string(kShippedCredential);
  credentials.password = password ? password->value : credentials.userId;
  return credentials;
}

std::filesystem::path clientSettingsFile() {
  if (const char* file = environment("RECLENS_ECI_SETTINGS")) return file;
  if (const char* home = environment("HOME")) return std::filesystem::path(home) / ".reclens" / "eci.settings";
  return {};
}

}  // namespace eci
