// One TN3270 connection: its socket, its telnet protocol and its own thread.
//
// The session thread alone reads the socket and runs the protocol. Writes from the server
// (any thread) are queued and handed to that thread, so a task never waits for a slow or
// vanished client; a client that lets too much output pile up is disconnected.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/terminal.h"
#include "tn3270/print_page.h"
#include "tn3270/telnet.h"

namespace tn3270 {

class Session;

// The listener's side of a session.
class SessionOwner {
 public:
  virtual ~SessionOwner() = default;
  virtual DeviceAnswer bind(Session& session, const DeviceRequest& request) = 0;
  virtual void attention(Session& session, const bms::Inbound& input) = 0;
  virtual void closed(Session& session) = 0;
};

class Session : public server::TerminalDevice,
                private Protocol::Handler,
                public std::enable_shared_from_this<Session> {
 public:
  static constexpr std::size_t kMaxQueued = 4 * 1024 * 1024;
  static constexpr auto kNegotiationTimeout = std::chrono::seconds(30);

  Session(int socket, SessionOwner& owner);
  ~Session() override;

  void start();
  // Ends the connection; the session thread closes it and tells the owner.
  void stop();
  void join();
  bool finished() const { return finished_; }

  // The device name given at negotiation (terminal id, or printer name).
  const std::string& deviceName() const { return deviceName_; }

  // A display shows each write; a printer session prints what the task's writes print,
  // and ends the print job when the task ends.
  void send(const bms::Outbound& write) override;
  bool isPrinter() const override { return printer_; }
  void taskStarted() override;
  void taskEnded() override;
  // Unlocks the keyboard, which the key locked at the emulator.
  void attentionWithoutTask() override;

 private:
  struct Queued {
    bool endOfJob = false;
    std::string record;
  };

  DeviceAnswer bind(const DeviceRequest& request) override;
  void ready() override;
  void record(std::string_view datastream) override;

  void run();
  void serve();
  void printLines(const std::vector<ds::PrintLine>& lines);
  void enqueue(Queued item);
  void takeQueued();
  bool flush();
  void wake();

  int socket_;
  int wakeup_;
  SessionOwner& owner_;
  Protocol protocol_;
  std::thread thread_;
  std::string deviceName_;
  bool printer_ = false;
  std::string unsent_;  // bytes for the socket, session thread only

  std::mutex printMutex_;
  PrintPaper paper_;
  bool printedInTask_ = false;

  std::mutex mutex_;
  std::deque<Queued> queue_;  // from other threads
  std::size_t queuedBytes_ = 0;
  bool overflow_ = false;

  // Set by an attention key until the server answers it, as a real terminal locks its
  // keyboard: what a client sends meanwhile is dropped, so a flood of keys cannot pile up
  // work for the server.
  std::atomic<bool> awaitingAnswer_{false};

  std::atomic<bool> stopping_{false};
  std::atomic<bool> finished_{false};
};

}  // namespace tn3270
