// The user id and password of the installer's external calls (settings; see eci/settings.h).
#pragma once

#include <iosfwd>
#include <optional>

#include "eci/settings.h"

namespace install {

// nullopt, with the reason shown on `out`, when the settings cannot be read safely.
std::optional<eci::Credentials> callCredentials(std::ostream& out);

}  // namespace install
