// EBCDIC code page 037, the terminals' character set, against the server's Latin-1 bytes.
#pragma once

#include <array>
#include <cstdint>

namespace tn3270 {

std::uint8_t toEbcdic(char latin1);
char toLatin1(std::uint8_t ebcdic);

}  // namespace tn3270
