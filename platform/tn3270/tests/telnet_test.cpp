/*
 * Plays the client against the TN3270 protocol object in memory, byte by byte, with no socket.
 * Bytes go in through receive, answers are collected with takeOutput, and what the protocol makes
 * of them reaches a recording handler as device requests, a ready signal and finished records. Two
 * negotiations lead to the ready state: the extended one, which agrees a device and then
 * functions, and the traditional one, which agrees a terminal type and then end-of-record and
 * binary in both directions. Records count as input only after that, so the tests that exchange
 * them negotiate first.
 */
#include "tn3270/telnet.h"

#include <gtest/gtest.h>

namespace tn3270 {
namespace {

using namespace telnet;

// Builds a string from byte values, zeros included, which a plain string literal would end at.
std::string b(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}
// Frames a sub-negotiation. The body goes in as it is, without doubling, so it must hold no kIac
// byte.
std::string sub(const std::string& body) { return b({kIac, kSb}) + body + b({kIac, kSe}); }

// Gives every device request the same preset answer, whatever name was asked for, so a test
// changes `answer` before the request it is meant for. Records are copied, so they can be compared
// after the call that brought them.
class Recorder : public Protocol::Handler {
 public:
  DeviceAnswer answer{true, "T001", 0};
  std::vector<DeviceRequest> requests;
  std::vector<std::string> records;
  int readies = 0;

  DeviceAnswer bind(const DeviceRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  void ready() override { ++readies; }
  void record(std::string_view datastream) override { records.emplace_back(datastream); }
};

// The handler is declared ahead of the protocol because members are built in that order and the
// protocol is constructed with it.
struct Fixture : ::testing::Test {
  Recorder handler;
  Protocol protocol{handler};

  // Feeds what the client says; returns what the server answered.
  std::string say(const std::string& bytes) {
    protocol.receive(bytes);
    return protocol.takeOutput();
  }

  // Goes as far as the device request and drops the answer to it. The functions are still open, so
  // the protocol is not ready yet. A failed ASSERT leaves only this helper, not the test that
  // called it.
  void negotiateExtended(const std::string& deviceRequest) {
    protocol.open();
    ASSERT_EQ(protocol.takeOutput(), b({kIac, kDo, kTn3270e}));
    ASSERT_EQ(say(b({kIac, kWill, kTn3270e})), sub(b({kTn3270e, tn3270e::kSend, tn3270e::kDeviceType})));
    say(sub(b({kTn3270e, tn3270e::kDeviceType, tn3270e::kRequest}) + deviceRequest));
  }

  void negotiateTraditional() {
    protocol.open();
    say(b({kIac, kWont, kTn3270e}));
    say(b({kIac, kWill, kTerminalType}));
    say(sub(b({kTerminalType, kIs}) + "IBM-3278-2"));
    say(b({kIac, kWill, kEndOfRecord, kIac, kDo, kEndOfRecord, kIac, kWill, kBinary, kIac, kDo, kBinary}));
  }
};

using Extended = Fixture;
using Traditional = Fixture;

TEST_F(Extended, DisplayWithDeviceNameReachesThreeSeventyMode) {
  protocol.open();
  protocol.takeOutput();
  say(b({kIac, kWill, kTn3270e}));
  EXPECT_EQ(say(sub(b({kTn3270e, tn3270e::kDeviceType, tn3270e::kRequest}) + "IBM-3278-2-E" +
                    b({tn3270e::kConnect}) + "t001")),
            sub(b({kTn3270e, tn3270e::kDeviceType, tn3270e::kIs}) + "IBM-3278-2-E" +
                b({tn3270e::kConnect}) + "T001"));
  ASSERT_EQ(handler.requests.size(), 1u);
  // The client typed t001, and the answer above would say T001 in any case, so it is this check
  // that shows the name in upper case before it reaches bind.
  EXPECT_EQ(handler.requests[0].deviceName, "T001");
  EXPECT_TRUE(handler.requests[0].extended);
  EXPECT_FALSE(handler.requests[0].printer);

  // BIND-IMAGE and SYSREQ are refused; the client settles for RESPONSES.
  EXPECT_EQ(say(sub(b({kTn3270e, tn3270e::kFunctions, tn3270e::kRequest, 0, 2, 4}))),
            sub(b({kTn3270e, tn3270e::kFunctions, tn3270e::kRequest, 2})));
  // The server answered with a shorter list, so nothing is agreed until the client confirms that
  // list with kIs.
  EXPECT_FALSE(protocol.isReady());
  say(sub(b({kTn3270e, tn3270e::kFunctions, tn3270e::kIs, 2})));
  EXPECT_TRUE(protocol.isReady());
  EXPECT_EQ(handler.readies, 1);

  // Records carry the 5-byte header; IAC doubles inside them.
  say(b({0, 0, 0, 0, 0, 0x7D, 0x40, kIac, kIac, 0x40, kIac, kEor}));
  ASSERT_EQ(handler.records.size(), 1u);
  EXPECT_EQ(handler.records[0], b({0x7D, 0x40, 0xFF, 0x40}));
  say(b({2, 0, 0, 0, 1, 0x00, kIac, kEor}));  // a response record is no input
  EXPECT_EQ(handler.records.size(), 1u);

  protocol.sendRecord(b({0xF5, 0xFF}));
  EXPECT_EQ(protocol.takeOutput(), b({0, 0, 0, 0, 0, 0xF5, kIac, kIac, kIac, kEor}));
  protocol.sendEndOfJob();
  // The last header byte was 0 for the record and is 1 here: the end of job takes the next number
  // in the same count.
  EXPECT_EQ(protocol.takeOutput(), b({tn3270e::kPrintEndOfJob, 0, 0, 0, 1, kIac, kEor}));
}

// An empty function list needs no counter-proposal: the reply is kIs, and the protocol is ready
// without another word from the client.
TEST_F(Extended, AgreedFunctionsAnswerAtOnce) {
  negotiateExtended("IBM-3279-2-E");
  EXPECT_EQ(say(sub(b({kTn3270e, tn3270e::kFunctions, tn3270e::kRequest}))),
            sub(b({kTn3270e, tn3270e::kFunctions, tn3270e::kIs})));
  EXPECT_TRUE(protocol.isReady());
}

TEST_F(Extended, PrinterRequest) {
  negotiateExtended("IBM-3287-1" + b({tn3270e::kConnect}) + "RPRN");
  ASSERT_EQ(handler.requests.size(), 1u);
  EXPECT_TRUE(handler.requests[0].printer);
  EXPECT_EQ(handler.requests[0].deviceName, "RPRN");
}

TEST_F(Extended, RejectedRequestsLeaveRoomForAnother) {
  const std::string reject = b({kTn3270e, tn3270e::kDeviceType, tn3270e::kReject, tn3270e::kReason});
  protocol.open();
  say(b({kIac, kWill, kTn3270e}));
  const std::string request = b({kTn3270e, tn3270e::kDeviceType, tn3270e::kRequest});
  EXPECT_EQ(say(sub(request + "VT100")), sub(reject + b({tn3270e::kInvalidDeviceType})));
  EXPECT_EQ(say(sub(request + "IBM-3278-2" + b({tn3270e::kAssociate}) + "X")),
            sub(reject + b({tn3270e::kUnsupportedRequest})));
  // The third value is the reason the handler gives, and it must come back unchanged as the last
  // byte of the reject.
  handler.answer = {false, {}, tn3270e::kDeviceInUse};
  EXPECT_EQ(say(sub(request + "IBM-3278-2" + b({tn3270e::kConnect}) + "BUSY")),
            sub(reject + b({tn3270e::kDeviceInUse})));
  handler.answer = {true, "TERM", 0};
  EXPECT_NE(say(sub(request + "IBM-3278-2")), "");
  say(sub(b({kTn3270e, tn3270e::kFunctions, tn3270e::kRequest})));
  EXPECT_TRUE(protocol.isReady());
  EXPECT_FALSE(protocol.failed());
}

TEST_F(Traditional, ClientWithoutExtensions) {
  protocol.open();
  protocol.takeOutput();
  EXPECT_EQ(say(b({kIac, kWont, kTn3270e})), b({kIac, kDo, kTerminalType}));
  EXPECT_EQ(say(b({kIac, kWill, kTerminalType})), sub(b({kTerminalType, kSend})));
  EXPECT_EQ(say(sub(b({kTerminalType, kIs}) + "IBM-3278-2")),
            b({kIac, kDo, kEndOfRecord, kIac, kWill, kEndOfRecord, kIac, kDo, kBinary, kIac,
               kWill, kBinary}));
  say(b({kIac, kWill, kEndOfRecord, kIac, kDo, kEndOfRecord, kIac, kWill, kBinary, kIac, kDo}));
  // Three commands are complete, but the last kDo still lacks its option byte.
  EXPECT_FALSE(protocol.isReady());
  say(b({kBinary}));  // the end of a command split across reads
  EXPECT_TRUE(protocol.isReady());
  ASSERT_EQ(handler.requests.size(), 1u);
  EXPECT_FALSE(handler.requests[0].extended);
  EXPECT_EQ(handler.requests[0].deviceType, "IBM-3278-2");

  // Traditional records have no 5-byte header: the data starts at the first byte, in both
  // directions.
  say(b({0x6D, kIac, kEor}));
  ASSERT_EQ(handler.records.size(), 1u);
  EXPECT_EQ(handler.records[0], b({0x6D}));
  protocol.sendRecord(b({0xF1, 0x40}));
  EXPECT_EQ(protocol.takeOutput(), b({0xF1, 0x40, kIac, kEor}));
}

TEST_F(Extended, LeavingTn3270eAfterTheDeviceWasGivenKeepsThatDevice) {
  negotiateExtended("IBM-3278-2" + b({tn3270e::kConnect}) + "T001");
  ASSERT_EQ(handler.requests.size(), 1u);
  EXPECT_EQ(say(b({kIac, kWont, kTn3270e})), b({kIac, kDo, kTerminalType}));
  say(b({kIac, kWill, kTerminalType}));
  say(sub(b({kTerminalType, kIs}) + "IBM-3278-2"));
  say(b({kIac, kWill, kEndOfRecord, kIac, kDo, kEndOfRecord, kIac, kWill, kBinary, kIac, kDo, kBinary}));
  EXPECT_TRUE(protocol.isReady());
  // The terminal type that arrives after the switch must not cause a second bind.
  EXPECT_EQ(handler.requests.size(), 1u);
}

TEST_F(Fixture, UnknownOptionsAreRefusedOnce) {
  protocol.open();
  protocol.takeOutput();
  EXPECT_EQ(say(b({kIac, kWill, 31, kIac, kDo, 1})), b({kIac, kDont, 31, kIac, kWont, 1}));
}

TEST_F(Fixture, HostileClientsEndInFailure) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string toTraditional = b({kIac, kWont, kTn3270e});
  const Case cases[] = {
      {"not a 3270 terminal", toTraditional + b({kIac, kWill, kTerminalType}) +
                                  sub(b({kTerminalType, kIs}) + "XTERM")},
      {"no terminal type", toTraditional + b({kIac, kWont, kTerminalType})},
      {"endless sub-negotiation", b({kIac, kSb, kTn3270e}) + std::string(2000, 'x')},
      {"broken sub-negotiation", b({kIac, kSb, kTn3270e, 1, kIac, 7})},
  };
  // Each case gets its own protocol, so one failure cannot pass for the next.
  for (const Case& c : cases) {
    Recorder recorder;
    Protocol p(recorder);
    p.open();
    p.receive(c.bytes);
    EXPECT_TRUE(p.failed()) << c.name;
    EXPECT_FALSE(p.isReady()) << c.name;
  }
}

TEST_F(Traditional, RecordsKeepEveryByteAcrossReadsAndDoubledIacs) {
  negotiateTraditional();
  ASSERT_TRUE(protocol.isReady());
  // A record split across reads, an escaped IAC inside a run and one split between reads,
  // then a second record in the same read.
  say(b({0x7D, 0x40, kIac, kIac}) + "AB");
  // This read ends on half of a doubled IAC. Only the next byte tells data from a command, so the
  // protocol has to remember it between reads; the kIac that follows makes it one data byte.
  say(b({kIac}));
  say(b({kIac, 0x41, kIac, kEor, 0x6D, kIac, kEor}));
  ASSERT_EQ(handler.records.size(), 2u);
  EXPECT_EQ(handler.records[0], b({0x7D, 0x40, kIac, 'A', 'B', kIac, 0x41}));
  EXPECT_EQ(handler.records[1], b({0x6D}));
  // A record as long as the limit still arrives whole.
  say(std::string(Protocol::kMaxRecord, 'A') + b({kIac, kEor}));
  ASSERT_EQ(handler.records.size(), 3u);
  EXPECT_EQ(handler.records[2].size(), Protocol::kMaxRecord);
  EXPECT_FALSE(protocol.failed());

  protocol.sendRecord(b({kIac, 0xF1, kIac, kIac, 0x40}));
  // Each of the three IACs is doubled, even two in a row: 5 bytes become 8, then kIac and kEor end
  // the record.
  EXPECT_EQ(protocol.takeOutput(), b({kIac, kIac, 0xF1, kIac, kIac, kIac, kIac, 0x40, kIac, kEor}));
}

TEST_F(Extended, EndlessRecordFails) {
  negotiateExtended("IBM-3278-2");
  say(sub(b({kTn3270e, tn3270e::kFunctions, tn3270e::kRequest})));
  ASSERT_TRUE(protocol.isReady());
  // No end of record follows, so the length alone must cause the failure. Ten bytes over is past
  // the limit even if the 5 header bytes are not counted.
  say(std::string(Protocol::kMaxRecord + 10, 'A'));
  EXPECT_TRUE(protocol.failed());
  EXPECT_TRUE(handler.records.empty());
}

}  // namespace
}  // namespace tn3270
