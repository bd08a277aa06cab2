/*
 * Words the message for a failed program transfer; a fixed text takes precedence over one built
 * from the target's name.
 */
#include "online/transfer.h"

namespace online {

std::string transferFailureText(std::string_view target, const TransferFailure& failure) {
  if (!failure.fixedText.empty()) return std::string(failure.fixedText);
  // Without a blank, find gives npos and substr takes the whole name.
  const std::string_view name = target.substr(0, target.find(' '));
  return "PROGRAM " + std::string(name) + " NOT AVAILABLE" + std::string(failure.ending);
}

}  // namespace online
