// What a traditional TN3270 client reads from the server, one telnet element at a time:
// shared by the raw-socket terminals of the tests and of the load benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tn3270/telnet.h"

namespace tn3270::testing {

struct TelnetElement {
  enum class Kind {
    Incomplete,         // more bytes are needed
    RecordByte,         // a byte of the record being sent (IAC IAC is one 0xFF)
    EndOfRecord,        // IAC EOR
    Option,             // IAC DO / DONT / WILL / WONT option
    TerminalTypeAsked,  // IAC SB TERMINAL-TYPE SEND IAC SE
    Other,              // another command or subnegotiation: passed over
  };
  Kind kind = Kind::Incomplete;
  std::size_t length = 0;  // bytes of the input it takes
  char byte = 0;           // RecordByte
  std::uint8_t verb = 0;   // Option
  std::uint8_t option = 0;
};

// The element at the start of `in`.
inline TelnetElement nextTelnetElement(std::string_view in) {
  using Kind = TelnetElement::Kind;
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
  if (in.empty()) return {};
  if (at(0) != telnet::kIac) return {Kind::RecordByte, 1, in[0]};
  if (in.size() < 2) return {};
  const std::uint8_t command = at(1);
  if (command == telnet::kIac) return {Kind::RecordByte, 2, in[1]};
  if (command == telnet::kEor) return {Kind::EndOfRecord, 2};
  if (command == telnet::kDo || command == telnet::kWill || command == telnet::kDont || command == telnet::kWont) {
    if (in.size() < 3) return {};
    return {Kind::Option, 3, 0, command, at(2)};
  }
  if (command != telnet::kSb) return {Kind::Other, 2};
  const char subnegotiationEnd[] = {static_cast<char>(telnet::kIac), static_cast<char>(telnet::kSe)};
  const std::size_t end = in.find(std::string_view(subnegotiationEnd, 2), 2);
  if (end == std::string_view::npos) return {};
  const bool asked = end >= 4 && at(2) == telnet::kTerminalType && at(3) == telnet::kSend;
  return {asked ? Kind::TerminalTypeAsked : Kind::Other, end + 2};
}

// The answer to the server's request for the terminal type.
inline std::string terminalTypeAnswer(std::string_view type) {
  std::string answer{static_cast<char>(telnet::kIac), static_cast<char>(telnet::kSb),
                     static_cast<char>(telnet::kTerminalType), static_cast<char>(telnet::kIs)};
  answer += type;
  answer += {static_cast<char>(telnet::kIac), static_cast<char>(telnet::kSe)};
  return answer;
}

}  // namespace tn3270::testing
