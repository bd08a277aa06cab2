// How the server reads a transaction id from an attention on a terminal with no
// conversation pending.
#pragma once

#include <string>

#include "bms/stream.h"

namespace server {

// The first word of the data typed on an unformatted screen, in capitals (terminals
// translate input to upper case); empty when nothing was typed (CLEAR, the PA keys).
std::string transactionIdTyped(const bms::Inbound& input);

}  // namespace server
