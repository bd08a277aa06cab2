// The TN3270 / TN3270E listener: accepts terminal connections and gives each a session,
// a device name and its place in the server.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tn3270/host.h"
#include "tn3270/session.h"

namespace tn3270 {

struct ListenerSettings {
  std::string address = "127.0.0.1";
  int port = 3270;  // 0: any free port (see Listener::port)
};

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
  std::size_t sessionCount();

 private:
  DeviceAnswer bind(Session& session, const DeviceRequest& request) override;
  void attention(Session& session, const bms::Inbound& input) override;
  void closed(Session& session) override;

  bool isPrinter(const std::string& name);
  void acceptLoop();
  void reapFinished();

  TerminalHost& host_;
  ListenerSettings settings_;
  int socket_ = -1;
  int wakeup_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Session>> sessions_;
  std::vector<std::string> printers_;
};

// A device name that can serve as a terminal id: one to four letters or digits.
bool isValidTerminalId(const std::string& name);

}  // namespace tn3270
