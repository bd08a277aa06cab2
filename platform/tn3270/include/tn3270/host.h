// What the TN3270 listener needs of the server: a place to connect display terminals and
// to deliver their attention keys.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bms/stream.h"
#include "server/terminal.h"

namespace tn3270 {

class TerminalHost {
 public:
  virtual ~TerminalHost() = default;
  // Connects a display under requestedId (empty: the next generated id). Returns the id
  // given; empty when requestedId is taken or no terminal can be had.
  virtual std::string connect(const std::string& requestedId,
                              std::shared_ptr<server::TerminalDevice> device) = 0;
  virtual void attention(const std::string& terminalId, const bms::Inbound& input) = 0;
  // The same still encoded, for a host that has it decoded where it is used.
  virtual void attention(const std::string& terminalId, bms::EncodedInbound&& input) {
    attention(terminalId, input.decoded());
  }
  // The terminal is gone: its conversation ends.
  virtual void disconnect(const std::string& terminalId) = 0;
  // A line for the server's log: what the listener did to a client on its own.
  virtual void log(std::string_view line) { (void)line; }
};

}  // namespace tn3270
