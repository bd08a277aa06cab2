#include "eci/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

}  // namespace

std::optional<Credentials> loadCredentials(const std::filesystem::path& file, std::string& error) {
  std::optional<Setting> userId, password;
  struct stat status {};
  if (!file.empty() && ::stat(file.c_str(), &status) == 0) {
    if (status.st_uid != ::getuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      error = "settings file " + file.string() + " must belong to you and be readable by you only";
      return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
      error = "settings file " + file.string() + " cannot be read";
      return std::nullopt;
    }
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with("userid=")) userId = Setting{line.substr(7), "userid= in " + file.string()};
      if (line.starts_with("password=")) password = Setting{line.substr(9), "password= in " + file.string()};
    }
  }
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
