// Telnet as a 3270 terminal speaks it: option negotiation for TN3270E (device type, device
// name, functions) or, for clients without it, traditional TN3270 (terminal type, binary,
// end of record), then 3270 records framed by IAC EOR.
//
// The protocol is a pure state machine: bytes in, bytes out, and calls to its Handler. It
// never blocks and never trusts the client: anything malformed or oversized ends it in
// the failed state, which the session turns into a closed connection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tn3270 {

namespace telnet {
inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kEor = 239;
// Options.
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kTerminalType = 24;
inline constexpr std::uint8_t kEndOfRecord = 25;
inline constexpr std::uint8_t kTn3270e = 40;
// TERMINAL-TYPE sub-negotiation.
inline constexpr std::uint8_t kIs = 0;
inline constexpr std::uint8_t kSend = 1;
}  // namespace telnet

namespace tn3270e {
// Sub-negotiation operations.
inline constexpr std::uint8_t kAssociate = 0;
inline constexpr std::uint8_t kConnect = 1;
inline constexpr std::uint8_t kDeviceType = 2;
inline constexpr std::uint8_t kFunctions = 3;
inline constexpr std::uint8_t kIs = 4;
inline constexpr std::uint8_t kReason = 5;
inline constexpr std::uint8_t kReject = 6;
inline constexpr std::uint8_t kRequest = 7;
inline constexpr std::uint8_t kSend = 8;
// Reasons for a rejected device type.
inline constexpr std::uint8_t kDeviceInUse = 1;
inline constexpr std::uint8_t kInvalidName = 3;
inline constexpr std::uint8_t kInvalidDeviceType = 4;
inline constexpr std::uint8_t kTypeNameError = 5;
inline constexpr std::uint8_t kUnknownError = 6;
inline constexpr std::uint8_t kUnsupportedRequest = 7;
// Functions. BIND-IMAGE is never agreed: without it a client goes straight to 3270 mode
// instead of waiting for a bind that this server has no reason to send.
inline constexpr std::uint8_t kBindImage = 0;
inline constexpr std::uint8_t kResponses = 2;
// Data types of the 5-byte header before each record.
inline constexpr std::uint8_t k3270Data = 0;
inline constexpr std::uint8_t kPrintEndOfJob = 8;
inline constexpr std::size_t kHeaderLength = 5;
}  // namespace tn3270e

struct DeviceRequest {
  std::string deviceType;  // as the client names it, in upper case, e.g. "IBM-3278-2-E"
  std::string deviceName;  // the name asked for with CONNECT; empty when none
  bool printer = false;    // a 3287 printer session
  bool extended = false;   // TN3270E; else traditional TN3270
};

struct DeviceAnswer {
  bool accepted = false;
  std::string name;         // accepted: the device name given (the terminal id)
  std::uint8_t reason = tn3270e::kUnknownError;  // rejected: why
};

class Protocol {
 public:
  class Handler {
   public:
    virtual ~Handler() = default;
    // Decides the device a client gets; called once the client said what it is.
    virtual DeviceAnswer bind(const DeviceRequest& request) = 0;
    // The session is in 3270 mode: records may flow both ways.
    virtual void ready() = 0;
    // One inbound 3270 record (headers and telnet framing removed).
    virtual void record(std::string_view datastream) = 0;
  };

  // Inbound limits: a full 24 x 80 Read Modified is far below them.
  static constexpr std::size_t kMaxRecord = 16 * 1024;
  static constexpr std::size_t kMaxSubnegotiation = 512;

  explicit Protocol(Handler& handler) : handler_(handler) {}

  // Queues the opening offer of TN3270E.
  void open();
  void receive(std::string_view bytes);
  // Bytes to send to the client; empties the queue.
  std::string takeOutput();
  // The same, appended to `out`; the protocol keeps its buffer's room for the next bytes.
  void moveOutputTo(std::string& out);

  // Frames one outbound 3270 record. Only in 3270 mode.
  void sendRecord(std::string_view datastream);
  // A printer's end of a print job (TN3270E only).
  void sendEndOfJob();

  bool isReady() const { return ready_; }
  bool isExtended() const { return mode_ == Mode::Extended; }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  enum class Mode { Undecided, Extended, Traditional };
  enum class Parse { Data, Iac, Option, Sub, SubIac };

  void onOption(std::uint8_t verb, std::uint8_t option);
  void onSubnegotiation();
  void onTerminalType(std::string_view type);
  void onDeviceTypeRequest(std::string_view body);
  void onFunctions(std::uint8_t op, std::string_view list);
  void onRecord();
  void startTraditional();
  void checkTraditionalReady();
  void becomeReady();
  void fail(std::string why);
  void sendOption(std::uint8_t verb, std::uint8_t option);
  void sendSub(std::string_view body);
  void sendFramed(std::uint8_t dataType, std::string_view data);

  Handler& handler_;
  Mode mode_ = Mode::Undecided;
  Parse parse_ = Parse::Data;
  std::uint8_t verb_ = 0;
  std::string sub_;
  std::string record_;
  std::string delivered_;  // the last record, as handed to the handler
  std::string output_;
  std::string failure_;
  bool ready_ = false;
  bool bound_ = false;
  bool offeredTraditional_ = false;
  std::string terminalType_;
  std::string functions_;  // agreed (TN3270E)
  bool functionsOffered_ = false;
  bool clientWillBinary_ = false, clientWillEor_ = false;
  bool clientDoBinary_ = false, clientDoEor_ = false;
  std::uint16_t sequence_ = 0;
};

// Device types this server serves: the 3278/3279 displays (any model: they all start in
// the 24 x 80 default screen) and the 3287 printer.
bool isDisplayType(std::string_view type);
bool isPrinterType(std::string_view type);

}  // namespace tn3270
