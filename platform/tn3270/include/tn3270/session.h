// One TN3270 connection: its socket and its telnet protocol. It has no thread of its own:
// the listener's event loop reads every session's socket and runs its protocol, and a
// write from the server (a task's worker) goes out on the socket at once from the
// writer's thread. Only what the socket does not take at once waits, for the event loop
// to send when the client reads again; a client that lets too much pile up is
// disconnected, so a task never waits for a slow or vanished client.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/terminal.h"
#include "tn3270/print_page.h"
#include "tn3270/telnet.h"

namespace tn3270 {

class Session;

// The listener's side of a session. attention and closed come without the session's lock
// held, so the owner may write to the session from within; bind and wantsToWrite come
// with it held and must not.
class SessionOwner {
 public:
  virtual ~SessionOwner() = default;
  virtual DeviceAnswer bind(Session& session, const DeviceRequest& request) = 0;
  // A key the session read, still encoded, for the owner to have decoded where it is used.
  virtual void attention(Session& session, bms::EncodedInbound&& input) = 0;
  virtual void closed(Session& session) = 0;
  // The session has output the socket did not take: wake the event loop when it can.
  virtual void wantsToWrite(Session& session, bool wants) = 0;
};

class Session : public server::TerminalDevice,
                private Protocol::Handler,
                public std::enable_shared_from_this<Session> {
 public:
  // Output a client may leave unread before it is disconnected: a screen is a few
  // kilobytes, so this is many screens, and a thousand such clients hold little memory.
  static constexpr std::size_t kMaxQueued = 256 * 1024;
  static constexpr auto kNegotiationTimeout = std::chrono::seconds(30);

  // `key` names the session to its owner's event loop.
  Session(int socket, SessionOwner& owner, std::uint64_t key);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int socket() const { return socket_; }
  std::uint64_t key() const { return key_; }

  // ---- the event loop's side ----
  // Starts the negotiation.
  void open();
  // The socket is readable (or closed by the client): reads what is there and runs the
  // protocol. False when the connection is over.
  bool readable();
  // The socket takes more: sends what waited. False when the connection is over.
  bool writable();
  // Still negotiating after kNegotiationTimeout.
  bool negotiationExpired(std::chrono::steady_clock::time_point now) const;
  // Ends the connection: nothing is written to the socket after this, and the owner is
  // told. Once only.
  void close();

  // The device name given at negotiation (terminal id, or printer name).
  const std::string& deviceName() const { return deviceName_; }
  // The connection failed because the client left more than kMaxQueued unread.
  bool outputNotTaken() const { return outputNotTaken_; }

  // ---- the server's side (any thread) ----
  // A display shows each write; a printer session prints what the task's writes print,
  // and ends the print job when the task ends.
  void send(const bms::Outbound& write) override;
  bool isPrinter() const override { return printer_; }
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

  void printLines(const std::vector<ds::PrintLine>& lines);
  // Frames one record for the client (or keeps it until the client is in 3270 mode) and
  // sends what the socket takes.
  void output(Queued item);
  void frame(const Queued& item);  // with mutex_ held, in 3270 mode
  // Sends what waits for the socket, with mutex_ held. False when the client has let too
  // much pile up or the socket failed.
  bool flush();
  void deliverAttentions();

  const int socket_;
  SessionOwner& owner_;
  const std::uint64_t key_;
  const std::chrono::steady_clock::time_point openedAt_ = std::chrono::steady_clock::now();
  std::string deviceName_;
  std::atomic<bool> printer_{false};

  std::mutex printMutex_;  // before mutex_ when both are taken
  PrintPaper paper_;
  bool printedInTask_ = false;

  std::mutex mutex_;                  // the protocol, the socket's output and the state below
  Protocol protocol_;
  std::deque<Queued> beforeReady_;    // writes that came before 3270 mode
  std::size_t beforeReadyBytes_ = 0;
  std::string unsent_;                // framed bytes the socket has not taken yet
  bool wantsToWrite_ = false;
  bool failed_ = false;
  bool closed_ = false;
  std::vector<bms::EncodedInbound> attentions_;  // read, for the owner once the lock is released
  std::atomic<bool> negotiated_{false};
  std::atomic<bool> outputNotTaken_{false};

  // Set by an attention key until the server answers it, as a real terminal locks its
  // keyboard: what a client sends meanwhile is dropped, so a flood of keys cannot pile up
  // work for the server.
  std::atomic<bool> awaitingAnswer_{false};
};

}  // namespace tn3270
