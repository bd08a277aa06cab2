// The 64-byte parameter block of an external call: what a command-line tool hands to RLECI
// to run a program inside the server with a COMMAREA of its own. Binary fields are 16-bit
// integers, low byte first; text is blank-padded.
//
// commareaAddress keeps its old shape, an offset word then a selector word, but a 64-bit
// address does not fit it: the client library hands out a handle for the COMMAREA and
// resolves it again inside the same process (eci::setCommarea), so the block never
// carries a real address.
#pragma once

#include <array>
#include <cstdint>

#include "bytes/layout.h"

namespace formats {

struct EciParameterBlock {
  using Field = bytes::Field;
  using Rep = bytes::Rep;
  static constexpr int kLength = 64;

  static constexpr Field kCallType{"callType", 0, 2, Rep::Native16};  // 0: synchronous
  static constexpr Field kProgramName{"programName", 2, 8, Rep::Text};
  static constexpr Field kUserId{"userId", 10, 8, Rep::Text};
  static constexpr Field kPassword{"password", 18, 8, Rep::Text};
  static constexpr Field kTransactionId{"transactionId", 26, 4, Rep::Text};
  // Blanks before the call; after it, anything but blanks or low values is the code the
  // program abended with.
  static constexpr Field kAbendCode{"abendCode", 30, 4, Rep::Text};
  static constexpr Field kCommareaAddress{"commareaAddress", 34, 4, Rep::Raw};
  static constexpr Field kCommareaOffset{"commareaOffset", 34, 2, Rep::Native16};
  static constexpr Field kCommareaSelector{"commareaSelector", 36, 2, Rep::Native16};
  static constexpr Field kCommareaLength{"commareaLength", 38, 2, Rep::Native16};
  static constexpr Field kTimeout{"timeout", 40, 2, Rep::Native16};  // seconds; 0 on closing
  static constexpr Field kSystemReturnCode{"systemReturnCode", 42, 2, Rep::Native16};
  // EciExtendMode: whether the unit of work stays open, ends committed or ends backed out.
  static constexpr Field kExtendMode{"extendMode", 44, 2, Rep::Native16};
  // The interface's own bytes: zeros before a run's first call, then passed back as the
  // interface left them. They name the caller's unit of work.
  static constexpr Field kInterfaceData{"interfaceData", 46, 18, Rep::Raw};

  static constexpr std::array kFields{
      kCallType,        kProgramName,     kUserId,          kPassword,
      kTransactionId,   kAbendCode,       kCommareaAddress, kCommareaOffset,
      kCommareaSelector, kCommareaLength, kTimeout,         kSystemReturnCode,
      kExtendMode,      kInterfaceData};
};

// Values of extendMode.
namespace EciExtendMode {
inline constexpr std::int16_t kEnd = 0;       // runs the program, then commits the unit of work
inline constexpr std::int16_t kExtended = 1;  // runs the program; the unit of work stays open
// Runs no program: the unit of work ends, backed out, and the answer comes once it is.
inline constexpr std::int16_t kBackout = 2;
}  // namespace EciExtendMode

// Return codes of an external call.
namespace EciReturn {
inline constexpr std::int16_t kOk = 0;
inline constexpr std::int16_t kInvalidDataLength = -1;
inline constexpr std::int16_t kInvalidExtendMode = -2;
inline constexpr std::int16_t kNoServer = -3;
inline constexpr std::int16_t kServerDied = -4;
inline constexpr std::int16_t kRequestTimeout = -5;
inline constexpr std::int16_t kResponseTimeout = -6;
inline constexpr std::int16_t kTransactionAbend = -7;
inline constexpr std::int16_t kSystemError = -9;
inline constexpr std::int16_t kInvalidCallType = -14;
inline constexpr std::int16_t kAlreadyActive = -15;
// The server does not accept the call's user id and password. The tools have no text for
// it and show its value.
inline constexpr std::int16_t kNotAuthorized = -16;
}  // namespace EciReturn

}  // namespace formats
