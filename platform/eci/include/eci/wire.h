// The messages between the client library and the server's listener on the external-call
// socket. One connection carries one client's unit of work; its calls go one at a time.
//
//   request:  RequestHeader, then commareaLength bytes of COMMAREA
//   response: ResponseHeader, then the same number of bytes of COMMAREA as it came back
//
// The parameter block travels as the caller set it; its COMMAREA address means nothing
// outside the caller's process and the server ignores it.
#pragma once

#include <array>
#include <span>

#include "bytes/layout.h"
#include "formats/eci_block.h"

namespace eci::wire {

struct RequestHeader {
  static constexpr bytes::Field kMagic{"magic", 0, 4, bytes::Rep::Text};  // kRequestMagic
  static constexpr bytes::Field kBlock{"block", 4, formats::EciParameterBlock::kLength,
                                       bytes::Rep::Raw};
  static constexpr int kLength = 4 + formats::EciParameterBlock::kLength;
  static constexpr std::array kFields{kMagic, kBlock};
};

struct ResponseHeader {
  static constexpr bytes::Field kMagic{"magic", 0, 4, bytes::Rep::Text};  // kResponseMagic
  static constexpr bytes::Field kReturnCode{"returnCode", 4, 2, bytes::Rep::Native16};
  static constexpr bytes::Field kBlock{"block", 6, formats::EciParameterBlock::kLength,
                                       bytes::Rep::Raw};
  static constexpr int kLength = 6 + formats::EciParameterBlock::kLength;
  static constexpr std::array kFields{kMagic, kReturnCode, kBlock};
};

inline constexpr std::string_view kRequestMagic = "RLQ1";
inline constexpr std::string_view kResponseMagic = "RLA1";
// The largest COMMAREA a call carries: what the block's signed 16-bit length can say.
inline constexpr int kMaxCommareaLength = 32767;
inline constexpr std::string_view kSocketName = "eci.sock";

// Moves exactly bytes.size() bytes; false when the peer went away or the socket failed
// (a receive timeout set on the socket included).
bool sendAll(int fd, std::span<const char> bytes);
bool receiveAll(int fd, std::span<char> bytes);

}  // namespace eci::wire
