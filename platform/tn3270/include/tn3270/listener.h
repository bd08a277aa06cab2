// The TN3270 / TN3270E listener: accepts terminal connections and gives each a session,
// a device name and its place in the server.
//
// A few event loop threads (Listener::eventLoops(), fixed) serve every connection's socket, however
// many there are: idle connections cost a session object and a descriptor, never a
// thread. Past the limit of connections, or out of file descriptors, a client is sent a
// line saying so and is closed.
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
  // Event loop threads: a quarter of the processors, one to four.
  static int eventLoops();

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
  void attention(Session& session, bms::EncodedInbound&& input) override;
  void closed(Session& session) override;
  void wantsToWrite(Session& session, bool wants) override;

  // One event loop: its epoll set, its thread and the sessions it serves. The first one
  // also accepts, and hands each new session to a loop in turn.
  struct Loop {
    int epoll = -1;
    int wakeup = -1;
    std::thread thread;
    std::map<std::uint64_t, std::shared_ptr<Session>> sessions;  // the loop's thread's own
    std::mutex incomingMutex;
    std::vector<std::shared_ptr<Session>> incoming;  // accepted, for this loop to take
  };

  bool isPrinter(const std::string& name);
  Loop& loopOf(const Session& session);
  void eventLoop(Loop& loop);
  void acceptAll();
  // Out of descriptors: takes the next client with the spare one, to refuse it. False
  // when even that cannot be done.
  bool refuseWithoutDescriptor();
  // Sends the client the refusal line and closes it; `why` goes to the log.
  void refuse(int client, const std::string& why);
  void takeIncoming(Loop& loop);
  void end(Loop& loop, std::uint64_t key);
  void endExpiredNegotiations(Loop& loop);

  TerminalHost& host_;
  ListenerSettings settings_;
  int socket_ = -1;
  int port_ = 0;
  std::vector<std::unique_ptr<Loop>> loops_;
  std::atomic<bool> stopping_{false};
  std::uint64_t nextKey_ = 0;  // the accepting loop's own
  int spare_ = -1;             // kept open for refusing a client when no other is left
  std::string refusedFor_;     // why clients are being refused; logged once until one is taken
  std::atomic<std::size_t> sessionCount_{0};
  std::mutex mutex_;  // printers_
  std::vector<std::string> printers_;
};

// A device name that can serve as a terminal id: one to four letters or digits.
bool isValidTerminalId(const std::string& name);

}  // namespace tn3270
