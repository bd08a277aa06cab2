/*
 * Keeps a screen image from the server's writes and builds the records that a display sends for
 * its keys. answered() reads the socket into in_ and runs step() over it, which answers
 * negotiation, gathers record bytes and applies each finished record to the screen. press() locks
 * the keyboard and sends, and a write with keyboard restore unlocks it again, which ends the wait.
 * Nothing is read outside answered(), so negotiation moves on only while it runs.
 */
#include "raw_terminal.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "s3270.h"
#include "telnet_reader.h"
#include "tn3270/datastream.h"
#include "tn3270/ebcdic.h"
#include "tn3270/telnet.h"

namespace tn3270::testing {

namespace {
constexpr int kRows = 24;
constexpr int kColumns = 80;
constexpr int kScreen = kRows * kColumns;
constexpr const char* kTerminalType = "IBM-3278-2";
constexpr std::uint8_t kModified = 0x01;  // the attribute's modified data tag

char iac(std::uint8_t byte) { return static_cast<char>(byte); }
}  // namespace

RawTerminal::RawTerminal(int port, std::chrono::milliseconds wait)
    : screen_(kScreen, 0), attributes_(kScreen, false) {
  socket_ = loopbackConnection(port);
  if (socket_ < 0) throw std::runtime_error("cannot connect to the TN3270 port");
  const int yes = 1;
  // Sends small key records at once instead of holding them back to join later data.
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  if (!answered(wait)) throw std::runtime_error("no first screen");
}

RawTerminal::~RawTerminal() { close(socket_); }

void RawTerminal::sendAll(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a closed connection an error here instead of a SIGPIPE that would end the
    // process.
    const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("the server closed the connection");
    sent += static_cast<std::size_t>(n);
  }
}

void RawTerminal::press(std::uint8_t aid, int cursor, const std::vector<std::pair<int, std::string>>& typed) {
  std::string record(1, static_cast<char>(aid));
  ds::appendAddress(record, cursor);
  if (!formatted_) {
    for (const auto& field : typed)
      for (char c : field.second) record.push_back(static_cast<char>(toEbcdic(c)));
  } else {
    for (const auto& [position, text] : typed) type(position, text);
    // Every modified field, from its first data position, nulls left out.
    for (int a = 0; a < kScreen; ++a) {
      if (!attributes_[static_cast<std::size_t>(a)] || !(screen_[static_cast<std::size_t>(a)] & kModified)) continue;
      record.push_back(static_cast<char>(ds::kSetBufferAddress));
      // Data starts after the attribute and wraps at the end of the screen: an attribute at 1919
      // has its data from 0.
      ds::appendAddress(record, (a + 1) % kScreen);
      // Ends at the next attribute, or back at a when the screen has just one field.
      for (int p = (a + 1) % kScreen; p != a && !attributes_[static_cast<std::size_t>(p)]; p = (p + 1) % kScreen)
        if (screen_[static_cast<std::size_t>(p)] != 0) record.push_back(static_cast<char>(screen_[static_cast<std::size_t>(p)]));
    }
  }
  std::string framed;
  for (char c : record) {
    framed.push_back(c);
    // A data byte equal to IAC is doubled, so that the server does not read it as a telnet
    // command.
    if (static_cast<std::uint8_t>(c) == telnet::kIac) framed.push_back(c);
  }
  framed += {iac(telnet::kIac), iac(telnet::kEor)};
  // answered() waits for this to be set again, so it must be cleared before the key goes out.
  unlocked_ = false;
  sendAll(framed);
}

// As a user types into a field from `position`: the rest of the field is erased, and the
// field is modified.
void RawTerminal::type(int position, const std::string& text) {
  // Walks back to the field's attribute. With an attribute at 100 and typing at 103 it stops at
  // 100 and sets the tag there, without which press() would leave the field out.
  int a = position;
  while (a > 0 && !attributes_[static_cast<std::size_t>(a)]) --a;
  if (attributes_[static_cast<std::size_t>(a)]) screen_[static_cast<std::size_t>(a)] |= kModified;
  for (int p = position; p < kScreen && !attributes_[static_cast<std::size_t>(p)]; ++p) screen_[static_cast<std::size_t>(p)] = 0;
  for (std::size_t i = 0; i < text.size() && position + static_cast<int>(i) < kScreen; ++i)
    screen_[static_cast<std::size_t>(position) + i] = toEbcdic(text[i]);
}

bool RawTerminal::answered(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    while (parsed_ < in_.size() && step()) {
      // Elements after the unlocking record stay in in_, and the next call goes on from parsed_.
      if (unlocked_) return true;
    }
    // Only an incomplete element can be left now; it moves to the front until the rest of it
    // arrives.
    in_.erase(0, parsed_);
    parsed_ = 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{socket_, POLLIN, 0};
    // With no time left this still polls once without waiting, so bytes that have already come are
    // read. A poll cut short is tried again until the deadline.
    if (poll(&readable, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) {
      if (left.count() <= 0) return false;
      continue;
    }
    char buffer[16384];
    const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    in_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool RawTerminal::key(std::uint8_t aid, int cursor, const std::vector<std::pair<int, std::string>>& typed,
                      std::chrono::milliseconds wait) {
  press(aid, cursor, typed);
  return answered(wait);
}

bool RawTerminal::step() {
  using Kind = TelnetElement::Kind;
  const TelnetElement element = nextTelnetElement(std::string_view(in_).substr(parsed_));
  if (element.kind == Kind::Incomplete) return false;
  // Moves past the element before acting on it; kinds not handled below are simply skipped.
  parsed_ += element.length;
  if (element.kind == Kind::RecordByte) {
    record_.push_back(element.byte);
  } else if (element.kind == Kind::EndOfRecord) {
    apply(record_);
    record_.clear();
  } else if (element.kind == Kind::Option) {
    negotiate(element.verb, element.option);
  } else if (element.kind == Kind::TerminalTypeAsked) {
    sendAll(terminalTypeAnswer(kTerminalType));
  }
  return true;
}

// Traditional TN3270: TN3270E refused, every other option the server asks for agreed.
void RawTerminal::negotiate(std::uint8_t verb, std::uint8_t option) {
  // DO is met with WILL and WILL with DO, which gives the server binary and end-of-record in both
  // directions, as its traditional mode requires. WONT and DONT for these options get no reply.
  std::uint8_t reply;
  if (option == telnet::kTn3270e)
    reply = verb == telnet::kDo ? telnet::kWont : telnet::kDont;
  else if (verb == telnet::kDo)
    reply = telnet::kWill;
  else if (verb == telnet::kWill)
    reply = telnet::kDo;
  else
    return;
  sendAll(std::string{iac(telnet::kIac), iac(reply), iac(option)});
}

void RawTerminal::apply(const std::string& record) {
  if (record.size() < 2) return;
  // Other commands write over the screen as it is, so fields they do not touch stay.
  if (static_cast<std::uint8_t>(record[0]) == ds::kEraseWrite) {
    screen_.assign(kScreen, 0);
    attributes_.assign(kScreen, false);
    formatted_ = false;
  }
  const auto wcc = static_cast<std::uint8_t>(record[1]);
  // Done before the data is read, so that modified tags set by attributes in this same record
  // survive.
  if (wcc & ds::wcc::kResetMdt)
    for (int a = 0; a < kScreen; ++a)
      if (attributes_[static_cast<std::size_t>(a)]) screen_[static_cast<std::size_t>(a)] &= static_cast<std::uint8_t>(~kModified);
  std::size_t at = 0;
  for (std::size_t i = 2; i < record.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(record[i]);
    if (byte == ds::kSetBufferAddress && i + 2 < record.size()) {
      at = static_cast<std::size_t>(
          ds::decodeAddress(static_cast<std::uint8_t>(record[i + 1]), static_cast<std::uint8_t>(record[i + 2])) % kScreen);
      // The loop's own increment passes the order byte, this the two address bytes.
      i += 2;
    } else if (byte == ds::kStartField && i + 1 < record.size()) {
      attributes_[at] = true;
      screen_[at] = static_cast<std::uint8_t>(record[++i]);
      formatted_ = true;
      at = (at + 1) % kScreen;
    } else if (byte != ds::kInsertCursor) {
      // A character written over an attribute ends that field's start, while formatted_ stays true
      // until the next erase.
      attributes_[at] = false;
      screen_[at] = byte;
      at = (at + 1) % kScreen;
    }
  }
  // The record has been applied in full by now, so the screen is complete when answered() returns
  // true.
  if (wcc & ds::wcc::kKeyboardRestore) unlocked_ = true;
}

std::string RawTerminal::text() const {
  std::string all;
  for (std::size_t a = 0; a < kScreen; ++a) {
    const char shown = attributes_[a] || screen_[a] == 0 ? ' ' : toLatin1(screen_[a]);
    // Control characters become blanks too, so each position gives exactly one character. The line
    // breaks after positions 79, 159 and so on mean that shows() does not find text running over
    // two rows.
    all.push_back(static_cast<unsigned char>(shown) < 0x20 ? ' ' : shown);
    if (a % kColumns == kColumns - 1) all.push_back('\n');
  }
  return all;
}

}  // namespace tn3270::testing
