// The user id and password of the external calls. One value serves for both unless the
// password is set on its own. They are settings, never shown or logged:
//
//   RECLENS_ECI_USERID, RECLENS_ECI_PASSWORD   the environment, first;
//   a settings file of lines "userid=..." and "password=...", which must be a regular file
//   that belongs to the user and is readable by nobody else;
//   otherwise the value the system has always shipped with.
// Every line of the settings file is one of those two, each at most once, or blank (CR LF
// endings are taken); any other line refuses the whole file, by its number. A value that
// cannot be used as given (longer than the block's 8 characters, empty, or in the file with
// a blank before or after it) is refused, not cut or taken as blanks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eci {

inline constexpr std::string_view kShippedCredential = "RECLENS";
inline constexpr std::size_t kCredentialLength = 8;  // what the parameter block carries

struct Credentials {
  std::string userId;
  std::string password;
  // Both compared as the 8 blank-padded characters the parameter block carries.
  bool accepts(std::string_view userId8, std::string_view password8) const;
};

// The settings as described above; `file` may name no file (then it is not used). Returns
// nullopt with `error` set (naming the file and the line, or the setting, never a value)
// when the file is unsafe, unreadable or not as described, or a value cannot be used as
// given.
std::optional<Credentials> loadCredentials(const std::filesystem::path& file, std::string& error);

// The file the command-line tools read: RECLENS_ECI_SETTINGS, else ~/.reclens/eci.settings.
std::filesystem::path clientSettingsFile();

}  // namespace eci
