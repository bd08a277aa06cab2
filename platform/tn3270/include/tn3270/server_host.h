// The TN3270 listener on the transaction server: terminals connect to server::Server, the
// printer terminal takes TN3270E printer sessions.
#pragma once

#include <filesystem>
#include <string_view>

#include "server/server.h"
#include "tn3270/listener.h"

namespace tn3270 {

class ServerHost : public TerminalHost {
 public:
  explicit ServerHost(server::Server& server) : server_(server) {}
  std::string connect(const std::string& requestedId,
                      std::shared_ptr<server::TerminalDevice> device) override;
  void attention(const std::string& terminalId, const bms::Inbound& input) override;
  void attention(const std::string& terminalId, bms::EncodedInbound&& input) override;
  void disconnect(const std::string& terminalId) override;
  void log(std::string_view line) override;

 private:
  server::Server& server_;
};

// Listens from construction to destruction. The port it listens on is also written to
// <work>/tn3270.port, for scripts and tests that asked for any free port.
class ServerListener {
 public:
  ServerListener(server::Server& server, const ListenerSettings& settings,
                 const std::filesystem::path& workDirectory);
  int port() const { return listener_.port(); }

 private:
  ServerHost host_;
  Listener listener_;
};

// A TCP port number, 0 to 65535.
bool parsePort(std::string_view text, int& port);
// A limit of connections, 1 to ListenerSettings::kMostMaxConnections.
bool parseMaxConnections(std::string_view text, int& maxConnections);

}  // namespace tn3270
