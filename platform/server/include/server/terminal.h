// A terminal as the server sees it: something that shows what the programs send.
// The TN3270 sessions and the scripted terminal of the tests are both TerminalDevices; an
// attention key comes back into the server through Server::attention.
#pragma once

#include "bms/stream.h"

namespace server {

class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;
  // Shows a write on the terminal (display) or prints it (printer).
  virtual void send(const bms::Outbound& write) = 0;
  virtual bool isPrinter() const { return false; }
  // The server brackets every task that runs at the terminal, so that a printer can keep
  // each task's output together as one print.
  virtual void taskStarted() {}
  virtual void taskEnded() {}
  // An attention key that started no task (CLEAR, a PA key or nothing typed on a clear
  // screen): a real terminal's keyboard is locked until an answer comes.
  virtual void attentionWithoutTask() {}
};

}  // namespace server
