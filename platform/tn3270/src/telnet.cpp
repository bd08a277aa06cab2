/*
 * Turns the bytes of one telnet connection into 3270 records and frames the records going out,
 * after settling on TN3270E or traditional TN3270. receive() runs a state machine that hands
 * completed options, sub-negotiations and records to the on... methods, and these answer by
 * appending to output_, which the owner collects. In both modes the handler gives a device through
 * bind() before ready() is called, and records pass in either direction only after that. A failure
 * stops the parsing for good.
 */
#include "tn3270/telnet.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace tn3270 {
namespace {

using namespace telnet;

std::string upper(std::string_view s) {
  std::string u(s);
  // toupper is undefined for negative values, which a plain char above 0x7F can be, hence the
  // unsigned cast.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

char byte(std::uint8_t b) { return static_cast<char>(b); }

// Appends the bytes with each IAC doubled, a run between two IACs at a time.
void appendEscaped(std::string& out, std::string_view bytes) {
  for (;;) {
    const std::size_t iac = bytes.find(byte(kIac));
    if (iac == std::string_view::npos) {
      out.append(bytes);
      return;
    }
    // The run includes its own IAC and the push adds the second: 41 FF 42 becomes 41 FF FF 42.
    out.append(bytes.substr(0, iac + 1));
    out.push_back(byte(kIac));
    bytes.remove_prefix(iac + 1);
  }
}

// Functions this server agrees to. RESPONSES costs nothing: every record goes out asking
// for no response.
bool supported(std::uint8_t function) { return function == tn3270e::kResponses; }

}  // namespace

bool isDisplayType(std::string_view type) {
  std::string_view t = type;
  // IBM-3278-2-E loses its suffix here and leaves ten characters: a family of nine and a model
  // digit from 2 to 5.
  if (t.size() > 2 && t.substr(t.size() - 2) == "-E") t.remove_suffix(2);
  if (t.size() != 10) return false;
  const bool family = t.substr(0, 9) == "IBM-3278-" || t.substr(0, 9) == "IBM-3279-";
  return family && t[9] >= '2' && t[9] <= '5';
}

bool isPrinterType(std::string_view type) { return type == "IBM-3287-1"; }

void Protocol::open() { sendOption(kDo, kTn3270e); }

std::string Protocol::takeOutput() { return std::exchange(output_, {}); }

void Protocol::moveOutputTo(std::string& out) {
  // Appends, so that bytes still waiting in out go first.
  out += output_;
  output_.clear();
}

// The parse state, the verb and both buffers are members, so a command or a record may be split
// between calls at any byte.
void Protocol::receive(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The method called for an earlier byte may have failed the connection; the rest of the input
    // is then dropped.
    if (failed()) return;
    const char c = bytes[i];
    const auto b = static_cast<std::uint8_t>(c);
    switch (parse_) {
      case Parse::Data:
        if (b == kIac) {
          parse_ = Parse::Iac;
        } else if (ready_) {
          // The record's bytes up to the next IAC, at once.
          const std::size_t end = std::min(bytes.find(byte(kIac), i), bytes.size());
          if (record_.size() + (end - i) > kMaxRecord) return fail("record too long");
          record_.append(bytes.substr(i, end - i));
          // Leaves i on the last byte taken, so that the loop's increment lands on the IAC. With i
          // at 3 and an IAC at 8, bytes 3 to 7 are taken and i becomes 7.
          i = end - 1;
        }
        break;  // text before 3270 mode means nothing to us
      case Parse::Iac:
        parse_ = Parse::Data;
        if (b == kIac) {
          if (ready_) {
            // A doubled IAC stands for one data byte, so it counts once towards the record's
            // limit.
            if (record_.size() >= kMaxRecord) return fail("record too long");
            record_.push_back(c);
          }
        } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
          verb_ = b;
          parse_ = Parse::Option;
        } else if (b == kSb) {
          sub_.clear();
          parse_ = Parse::Sub;
        } else if (b == kEor) {
          onRecord();
        }
        break;  // other commands (NOP, AYT, ...) are ignored
      case Parse::Option:
        parse_ = Parse::Data;
        onOption(verb_, b);
        break;
      case Parse::Sub:
        if (b == kIac) {
          parse_ = Parse::SubIac;
        } else {
          if (sub_.size() >= kMaxSubnegotiation) return fail("sub-negotiation too long");
          sub_.push_back(c);
        }
        break;
      case Parse::SubIac:
        if (b == kSe) {
          parse_ = Parse::Data;
          onSubnegotiation();
        } else if (b == kIac) {
          parse_ = Parse::Sub;
          if (sub_.size() >= kMaxSubnegotiation) return fail("sub-negotiation too long");
          sub_.push_back(c);
        } else {
          return fail("malformed sub-negotiation");
        }
        break;
    }
  }
}

void Protocol::onOption(std::uint8_t verb, std::uint8_t option) {
  switch (option) {
    case kTn3270e:
      // Only the first WILL starts TN3270E. Once mode_ has left Undecided, a repeated one does not
      // ask for the device type again.
      if (verb == kWill && mode_ == Mode::Undecided) {
        mode_ = Mode::Extended;
        sendSub(std::string{byte(kTn3270e), byte(tn3270e::kSend), byte(tn3270e::kDeviceType)});
      } else if (verb == kWont && !ready_ && mode_ != Mode::Traditional) {
        startTraditional();  // also where a client drops out of a failed TN3270E start
      } else if (verb == kWont || verb == kDont) {
        // What gets here is a DONT, or a WONT that came once ready or in traditional mode. It
        // matters only to a running TN3270E session, which cannot change mode.
        if (ready_ && mode_ == Mode::Extended) fail("client left TN3270E");
      } else if (verb == kDo) {
        sendOption(kWont, kTn3270e);
      }
      return;
    case kTerminalType:
      if (verb == kWill && mode_ == Mode::Traditional)
        sendSub(std::string{byte(kTerminalType), byte(kSend)});
      else if (verb == kWont && mode_ == Mode::Traditional)
        fail("not a 3270 terminal: no terminal type");
      else if (verb == kDo)
        sendOption(kWont, kTerminalType);
      return;
    case kBinary:
    case kEndOfRecord: {
      const bool binary = option == kBinary;
      // The client's WILL covers what it sends, its DO what it receives. The flags are set in any
      // mode, so an answer that comes before traditional mode starts still counts.
      if (verb == kWill) (binary ? clientWillBinary_ : clientWillEor_) = true;
      if (verb == kDo) (binary ? clientDoBinary_ : clientDoEor_) = true;
      // Until the session is ready only traditional mode fails on a refusal, as a TN3270E start
      // does not look at these flags.
      if ((verb == kWont || verb == kDont) && (ready_ || mode_ == Mode::Traditional))
        return fail("client refused binary or end-of-record");
      checkTraditionalReady();
      return;
    }
    default:
      // WONT and DONT get no reply, which keeps the two sides from answering each other without
      // end.
      if (verb == kWill) sendOption(kDont, option);
      if (verb == kDo) sendOption(kWont, option);
      return;
  }
}

void Protocol::onSubnegotiation() {
  if (sub_.empty()) return;
  const auto option = static_cast<std::uint8_t>(sub_[0]);
  const std::string_view body = std::string_view(sub_).substr(1);
  if (option == kTerminalType && mode_ == Mode::Traditional) {
    if (!body.empty() && static_cast<std::uint8_t>(body[0]) == kIs) onTerminalType(body.substr(1));
    return;
  }
  // Two bytes are read below, so a shorter body is dropped first.
  if (option != kTn3270e || mode_ != Mode::Extended || body.size() < 2) return;
  const auto what = static_cast<std::uint8_t>(body[0]);
  const auto op = static_cast<std::uint8_t>(body[1]);
  if (what == tn3270e::kDeviceType && op == tn3270e::kRequest)
    onDeviceTypeRequest(body.substr(2));
  else if (what == tn3270e::kFunctions)
    onFunctions(op, body.substr(2));
}

// Takes the first type name only. Both options are then asked for in both directions, and
// readiness is checked at once because the client may already have agreed to all of them.
void Protocol::onTerminalType(std::string_view type) {
  if (!terminalType_.empty()) return;
  terminalType_ = upper(type);
  if (!isDisplayType(terminalType_)) return fail("not a 3270 display: " + terminalType_);
  sendOption(kDo, kEndOfRecord);
  sendOption(kWill, kEndOfRecord);
  sendOption(kDo, kBinary);
  sendOption(kWill, kBinary);
  checkTraditionalReady();
}

void Protocol::startTraditional() {
  // Final for the connection: onOption enters TN3270E only from Undecided.
  mode_ = Mode::Traditional;
  if (offeredTraditional_) return;
  offeredTraditional_ = true;
  sendOption(kDo, kTerminalType);
}

// Called after each binary or end-of-record option and after the type name, as these may come in
// any order. Whichever arrives last completes the start.
void Protocol::checkTraditionalReady() {
  if (mode_ != Mode::Traditional || ready_ || terminalType_.empty()) return;
  if (!(clientWillBinary_ && clientWillEor_ && clientDoBinary_ && clientDoEor_)) return;
  // A client that left TN3270E after its device was given keeps that device: a second one
  // would leave the first connected, with no one to end it.
  if (!bound_) {
    DeviceRequest request{terminalType_, {}, false, false};
    const DeviceAnswer answer = handler_.bind(request);
    if (!answer.accepted) return fail("no terminal for the client");
    bound_ = true;
  }
  becomeReady();
}

// Reads a device type, optionally followed by CONNECT and a device name, which stays empty without
// CONNECT. A rejection leaves bound_ false, so the client may ask again with another type or name.
void Protocol::onDeviceTypeRequest(std::string_view body) {
  if (bound_) return;  // the device is decided once per connection
  const auto reject = [&](std::uint8_t reason) {
    sendSub(std::string{byte(kTn3270e), byte(tn3270e::kDeviceType), byte(tn3270e::kReject),
                        byte(tn3270e::kReason), byte(reason)});
  };
  const std::size_t end = body.find_first_of(
      std::string{byte(tn3270e::kConnect), byte(tn3270e::kAssociate)});
  DeviceRequest request;
  request.extended = true;
  // Without CONNECT or ASSOCIATE, end is npos and substr takes the whole body as the type.
  request.deviceType = upper(body.substr(0, end));
  if (end != std::string_view::npos) {
    if (static_cast<std::uint8_t>(body[end]) == tn3270e::kAssociate)
      return reject(tn3270e::kUnsupportedRequest);
    request.deviceName = upper(body.substr(end + 1));
  }
  request.printer = isPrinterType(request.deviceType);
  if (!request.printer && !isDisplayType(request.deviceType))
    return reject(tn3270e::kInvalidDeviceType);
  const DeviceAnswer answer = handler_.bind(request);
  if (!answer.accepted) return reject(answer.reason);
  bound_ = true;
  // The answer repeats the type as asked, in upper case and with any -E suffix, and names the
  // device the handler gave.
  std::string is{byte(kTn3270e), byte(tn3270e::kDeviceType), byte(tn3270e::kIs)};
  is += request.deviceType;
  is.push_back(byte(tn3270e::kConnect));
  is += answer.name;
  sendSub(is);
}

// Settles the functions, the last step of a TN3270E start. A request for RESPONSES alone is
// confirmed with IS and the session is ready. If another function is listed too, the answer is a
// REQUEST for RESPONSES only, and the session waits for the client's IS.
void Protocol::onFunctions(std::uint8_t op, std::string_view list) {
  if (!bound_ || ready_) return;
  std::string agreed;
  for (char f : list)
    if (supported(static_cast<std::uint8_t>(f)) && agreed.find(f) == std::string::npos)
      agreed.push_back(f);
  const auto send = [&](std::uint8_t answerOp) {
    std::string body{byte(kTn3270e), byte(tn3270e::kFunctions), byte(answerOp)};
    sendSub(body + agreed);
  };
  if (op == tn3270e::kRequest) {
    // agreed leaves out unsupported and repeated functions, so equal sizes mean that the whole
    // list was accepted. An empty list is accepted too.
    if (agreed.size() == list.size()) {
      functions_ = agreed;
      send(tn3270e::kIs);
      becomeReady();
    } else {
      functionsOffered_ = true;
      send(tn3270e::kRequest);  // the subset we can do; the client answers with IS
    }
  } else if (op == tn3270e::kIs && functionsOffered_) {
    if (agreed.size() != list.size()) return fail("client insists on functions we lack");
    functions_ = agreed;
    becomeReady();
  }
}

void Protocol::becomeReady() {
  // Set before the call, because the handler may send records from ready() and sendRecord drops
  // them while this is false.
  ready_ = true;
  handler_.ready();
}

void Protocol::onRecord() {
  if (!ready_) return;
  // The record is handed on from a buffer of its own, and both keep their room for the next.
  record_.swap(delivered_);
  // After the swap this holds the previous record, which must not run into the next one.
  record_.clear();
  std::string_view record(delivered_);
  if (mode_ == Mode::Extended) {
    if (record.size() < tn3270e::kHeaderLength) return;
    if (static_cast<std::uint8_t>(record[0]) != tn3270e::k3270Data) return;  // responses etc.
    record.remove_prefix(tn3270e::kHeaderLength);
  }
  handler_.record(record);
}

void Protocol::sendRecord(std::string_view datastream) {
  if (ready_) sendFramed(tn3270e::k3270Data, datastream);
}

void Protocol::sendEndOfJob() {
  // Traditional mode has no header to carry the data type, so nothing is sent there.
  if (ready_ && mode_ == Mode::Extended) sendFramed(tn3270e::kPrintEndOfJob, {});
}

void Protocol::sendFramed(std::uint8_t dataType, std::string_view data) {
  // Room for the header and the closing IAC EOR; doubled IACs may still make the string grow.
  output_.reserve(output_.size() + data.size() + 16);
  if (mode_ == Mode::Extended) {
    // No response asked for; the sequence number only helps someone reading a trace.
    const char header[] = {byte(dataType), 0, 0, byte(static_cast<std::uint8_t>(sequence_ >> 8)),
                           byte(static_cast<std::uint8_t>(sequence_))};
    // The header is escaped like the data: sequence number 255 has the low byte FF, which would
    // otherwise read as a command.
    appendEscaped(output_, {header, sizeof header});
    ++sequence_;
  }
  appendEscaped(output_, data);
  output_ += {byte(kIac), byte(kEor)};
}

void Protocol::fail(std::string why) {
  // Keeps the first reason, so that later failures do not hide the cause.
  if (failure_.empty()) failure_ = std::move(why);
}

void Protocol::sendOption(std::uint8_t verb, std::uint8_t option) {
  output_ += std::string{byte(kIac), byte(verb), byte(option)};
}

void Protocol::sendSub(std::string_view body) {
  output_ += std::string{byte(kIac), byte(kSb)};
  // An FF inside the body must be doubled, or the client would take it for the start of IAC SE.
  appendEscaped(output_, body);
  output_ += std::string{byte(kIac), byte(kSe)};
}

}  // namespace tn3270
