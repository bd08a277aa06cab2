/*
 * Loads the credentials from the client settings file and passes the loader's own error text to
 * `out` on failure.
 */
#include "install/external_calls.h"

#include <ostream>
#include <string>

namespace install {

std::optional<eci::Credentials> callCredentials(std::ostream& out) {
  std::string error;
  auto credentials = eci::loadCredentials(eci::clientSettingsFile(), error);
  if (!credentials) out << error << std::endl;
  return credentials;
}

}  // namespace install
