// The TN3270 / TN3270E listener: accepts terminal connections and gives each a session,
// a device name and its place in the server.
//
// One event loop thread serves every connection's socket, however many there are: idle
// connections cost a session object and a descriptor, never a thread. Past the limit of
// connections a client is sent a line saying so and is closed.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tn3270/host.h"
#include "tn3270/session.h"

namespace tn3270 {

struct ListenerSettings {
  static constexpr int kDefaultMaxConnections = 1000;
  static constexpr int kMostMaxConnections = 10000;
  std::string address = "127.0.0.1";
  int port = 3270;  // 0: any free port (see Listener::port)
  // Connections at once, displays and printers alike (1 to kMostMaxConnections).
  int maxConnections = kDefaultMaxConnections;
};

// What a client past the limit is sent before it is closed: a telnet client shows it as
// text, before any negotiation.
std::string refusalText(int maxConnections);

class Listener : private SessionOwner {
 public:
  Listener(TerminalHost& host, ListenerSettings settings);
  ~Listener() override;

  // A printer terminal of the server: TN3270E printer sessions connect under its name
  // (one that names none gets the only printer), displays never do.
  void addPrinter(std::string name);

  // Binds and starts accepting; throws std::system_error when the address cannot be had.
  void start();
  // Closes the listening socket and every session.
  void stop();
  int port() const { return port_; }
  std::size_t sessionCount() const { return sessionCount_; }

 private:
  DeviceAnswer bind(Session& session, const DeviceRequest& request) override;
  void attention(Session& session, const bms::Inbound& input) override;
  void closed(Session& session) override;
  void wantsToWrite(Session& session, bool wants) override;

  bool isPrinter(const std::string& name);
  void eventLoop();
  void acceptAll();
  void refuse(int client);
  void end(std::uint64_t key);
  void endExpiredNegotiations();

  TerminalHost& host_;
  ListenerSettings settings_;
  int socket_ = -1;
  int wakeup_ = -1;
  int epoll_ = -1;
  int port_ = 0;
  std::thread thread_;
  // The event loop's own: every session by its key.
  std::map<std::uint64_t, std::shared_ptr<Session>> sessions_;
  std::uint64_t nextKey_ = 0;
  bool refusing_ = false;  // the limit is reached; logged once until it is not
  std::atomic<std::size_t> sessionCount_{0};
  std::mutex mutex_;  // printers_
  std::vector<std::string> printers_;
};

// A device name that can serve as a terminal id: one to four letters or digits.
bool isValidTerminalId(const std::string& name);

}  // namespace tn3270
