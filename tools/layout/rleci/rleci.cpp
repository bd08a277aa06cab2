// RLECI: the one entry the command-line tools load by name to make an external call. It
// passes a copy of the caller's parameter block to the interface and copies the block
// back, so that the abend code, the system return code and the interface data reach the
// caller; the COMMAREA itself is read and written in place through its handle.
#include <array>
#include <cstdint>
#include <cstring>

#include "eci/client.h"
#include "formats/eci_block.h"

extern "C" __attribute__((visibility("default"))) std::int16_t RLECI(char* block,
                                                                     std::int16_t* returnCode,
                                                                     char* flag) {
  std::array<char, formats::EciParameterBlock::kLength> own;
  std::memcpy(own.data(), block, own.size());
  const std::int16_t result = eci::externalCall(own);
  *returnCode = result;
  std::memcpy(block, own.data(), own.size());
  *flag = '0';
  return result;
}
