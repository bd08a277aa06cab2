// RLFDRV reached the way the tools reach it: a client process loads RLECI by name along
// LIBPATH and calls into a running server over the external-call socket.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control/testing/control_file_server.h"
#include "control/testing/tool_process.h"
#include "formats/control_file.h"

namespace {

// Text longer than the width is cut as well as short text filled out, so a record built this way
// is never longer than asked.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A 150-byte control record with this key and text after it.
std::string controlRecord(const std::string& key, const std::string& text) {
  // The 25-byte key puts the text at offset 25, where a field record has its level number: "01
  // CUSTOMER-RECORD" gives level 01, a gap at 27 and the name from 28. Digit fields stay blank.
  return padded(key + text, formats::kControlRecordLength);
}

// One run of the tool-like client.
std::unique_ptr<control::testing::ToolProcess> startClient(
    const control::testing::ControlFileServer& server, std::vector<std::string> args = {},
    std::vector<std::string> environment = {}) {
  // Extra settings go after the server's own; the wrong-password case counts on its value being
  // the one in force.
  std::vector<std::string> settings = server.toolEnvironment();
  settings.insert(settings.end(), environment.begin(), environment.end());
  return std::make_unique<control::testing::ToolProcess>(
      std::string(RECLENS_BINARY_DIR) + "/bin/rlfdrv_client", std::move(args), std::move(settings));
}

// Gives each test a running server of its own with a three-record RLFILE. Clients are locals of
// the test bodies, so they are gone before server_ is destroyed.
class RlfdrvExternalCall : public ::testing::Test {
 protected:
  // The current test is already known when its fixture is constructed, so its name can keep the
  // servers of different tests apart.
  RlfdrvExternalCall()
      : server_("rlfdrv-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void SetUp() override {
    // The file is defined while the server is down, the order the long-record test follows too
    // when it redefines the file.
    server_.defineControlFile({controlRecord(formats::fieldRecordKey("CUST", 1), "01 CUSTOMER-RECORD"),
                               controlRecord(formats::fieldRecordKey("CUST", 2), "05 CUST-ID"),
                               controlRecord(formats::serviceRecordKey("CUST"), "")});
    server_.start();
  }
  // Pairs of key and whole record, taken from the server object and not through RLFDRV, so a fault
  // in the driver's reads cannot hide a wrong file.
  std::vector<std::pair<std::string, std::string>> contents() const { return server_.controlFile(); }
  std::vector<std::string> keys() const {
    std::vector<std::string> keys;
    for (const auto& record : contents()) keys.push_back(record.first);
    return keys;
  }

  control::testing::ControlFileServer server_;
};

// "CUST    " + "10" + "00001" is 15 characters before the blanks, hence substr(0, 15) wherever an
// answer shows the id without its padding.
const std::string kCust1 = formats::fieldRecordKey("CUST", 1);
const std::string kCust2 = formats::fieldRecordKey("CUST", 2);
const std::string kCust3 = formats::fieldRecordKey("CUST", 3);
// "MAPLAY  RL00000CUST" is 19 characters before the blanks, hence substr(0, 19).
const std::string kService = formats::serviceRecordKey("CUST");

// A single client sends all the steps, so each one meets what the earlier ones left: records, the
// update hold and the browse position.
TEST_F(RlfdrvExternalCall, RequestsOfOneRunFormOneUnitOfWorkCommittedByTheClosingCall) {
  // Only the server's own user may connect.
  namespace fs = std::filesystem;
  // The mask keeps just the nine owner, group and other bits, so this asks for exactly 0600.
  EXPECT_EQ(fs::status(server_.socket()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  auto client = startClient(server_);
  struct Step { std::string line; std::string answer; };
  // A line is COMMAND|recordId|flags|length|keyLength|record, the five flags being generic,
  // comparison, access, update and delete by key: " E Y " is an equal read for update. The order
  // matters: by the time of the browse CUST 2 is deleted and CUST 3 added, so from "CUST    10",
  // which sorts before "CUST    1000001", it meets CUST 1, CUST 3 and the service record, then
  // ENDFILE.
  const Step steps[] = {
      {"WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "05 CUST-NAME"),
       "rc=0 abend= code=00 len=150 id=" + kCust3.substr(0, 15) + " msg=NORMAL data="},
      // A read takes the driver's length and reports the record's.
      {"READ|" + kCust3 + "| E   |||", "rc=0 abend= code=00 len=150 id=" + kCust3.substr(0, 15) +
                                         " msg=NORMAL data=" + kCust3 + "05 CUST-NAME"},
      {"WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "again"),
       "rc=0 abend= code=01 len=150 id=" + kCust3.substr(0, 15) + " msg=DUPREC data="},
      {"DELETE|" + kCust2 + "|    Y|||", "rc=0 abend= code=00 len=5000 id=" + kCust2.substr(0, 15) +
                                           " msg=NORMAL data="},
      {"DELETE|" + kCust2 + "|    Y|||", "rc=0 abend= code=03 len=5000 id=" + kCust2.substr(0, 15) +
                                           " msg=NOTFND data="},
      {"READ|" + formats::fieldRecordKey("NONE", 1) + "| E   |||",
       "rc=0 abend= code=03 len=5000 id=" + formats::fieldRecordKey("NONE", 1).substr(0, 15) +
           " msg=NOTFND data="},
      {"REWRITE|" + kCust1 + "|     |150||" + controlRecord(kCust1, "no update"),
       "rc=0 abend= code=99 len=150 id=" + kCust1.substr(0, 15) +
           " msg=FILE ACCESS ERROR FOR FILE LCOLOC data="},
      // A record held for update across calls, then rewritten.
      {"READ|" + kCust1 + "| E Y |||", "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) +
                                         " msg=NORMAL data=" + kCust1 + "01 CUSTOMER-RECORD"},
      {"REWRITE|" + kCust1 + "|     |150||" + controlRecord(kCust1, "01 CUSTOMER-REC"),
       "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) + " msg=NORMAL data="},
      // A browse kept across calls: a GTEQ start from the layout's prefix.
      {"STARTBR|CUST    10| G   |||", "rc=0 abend= code=00 len=5000 id=CUST    10 msg=NORMAL data="},
      {"READNEXT|CUST    10|     |||", "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) +
                                           " msg=NORMAL data=" + kCust1 + "01 CUSTOMER-REC"},
      {"READNEXT|" + kCust1 + "|     |||", "rc=0 abend= code=00 len=150 id=" + kCust3.substr(0, 15) +
                                             " msg=NORMAL data=" + kCust3 + "05 CUST-NAME"},
      {"READNEXT|" + kCust3 + "|     |||", "rc=0 abend= code=00 len=150 id=" + kService.substr(0, 19) +
                                             " msg=NORMAL data=" + kService.substr(0, 19)},
      {"READNEXT|" + kService + "|     |||", "rc=0 abend= code=02 len=5000 id=" + kService.substr(0, 19) +
                                                " msg=ENDFILE data="},
      {"ENDBR||     |||", "rc=0 abend= code=00 len=5000 id= msg=NORMAL data="},
      {"ENDBR||     |||", "rc=0 abend= code=99 len=5000 id= msg=FILE ACCESS ERROR FOR FILE LCOLOC data="},
      // A generic request of 4 bytes, and a full-key one whose 10 is ignored.
      {"READ|CUST|YG   ||4|", "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) +
                                 " msg=NORMAL data=" + kCust1 + "01 CUSTOMER-REC"},
      {"READ|CUST    10| Z   ||10|", "rc=0 abend= code=92 len=5000 id=CUST    10 "
                                      "msg=INVALID COMPARISON  FILE LCOLOC data="},
      {"READ|CUST    10| G   ||10|", "rc=0 abend= code=00 len=150 id=" + kCust1.substr(0, 15) +
                                        " msg=NORMAL data=" + kCust1 + "01 CUSTOMER-REC"},
      {"read|" + kCust1 + "| E   |||", "rc=0 abend= code=80 len=5000 id=" + kCust1.substr(0, 15) +
                                          " msg=INVALID OPERATION data="},
  };
  // EXPECT lets the run go on after a mismatch, so look at the first failing step: later ones may
  // fail just because of it.
  for (const Step& step : steps) EXPECT_EQ(client->call(step.line), step.answer) << step.line;

  // The closing call repeats the last request and commits the run.
  EXPECT_EQ(client->call("CLOSE"), "rc=0 abend= code=80 len=5000 id=" + kCust1.substr(0, 15) +
                                      " msg=INVALID OPERATION data=");
  // The code 80 above is the driver's answer to a request; the external call itself worked, so the
  // client still ends with 0.
  EXPECT_EQ(client->finish(), 0);
  // Read after the client has ended, so this is the committed file. The refused requests in
  // between did not undo the accepted ones.
  EXPECT_EQ(keys(), (std::vector<std::string>{kCust1, kCust3, kService}));
  // CUST 1 sorts first. Its text is that of the second REWRITE; the one sent without a read for
  // update left no trace.
  EXPECT_EQ(contents()[0].second, controlRecord(kCust1, "01 CUSTOMER-REC"));
}

// Covers an added, a deleted and a changed record, so a backout that restores only some kinds of
// change fails here.
TEST_F(RlfdrvExternalCall, ClientKilledHalfWayLeavesTheFileAsItWas) {
  const auto before = contents();
  {
    auto client = startClient(server_);
    // The first 21 characters take in the return code, the abend code and the driver's code, and
    // stop before the length and id.
    EXPECT_EQ(client->call("WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "new")).substr(0, 21),
              "rc=0 abend= code=00 l");
    EXPECT_EQ(client->call("DELETE|" + kCust2 + "|    Y|||").substr(0, 21), "rc=0 abend= code=00 l");
    // The REWRITE below needs this read for update; without it the driver answers 99.
    EXPECT_EQ(client->call("READ|" + kCust1 + "| E Y |||").substr(0, 21), "rc=0 abend= code=00 l");
    EXPECT_EQ(client->call("REWRITE|" + kCust1 + "|     |150||" + controlRecord(kCust1, "changed"))
                  .substr(0, 21),
              "rc=0 abend= code=00 l");
    // No CLOSE has been sent, so nothing is committed at this point.
    client->kill();
  }
  // The server backs the unit of work out when it sees the connection go.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The backout runs in the server at its own pace, so the file is polled every 20 ms. The ten
  // seconds only limit how long a failing test takes; the comparison after the loop decides.
  while (contents() != before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(contents(), before);
  // Equal contents alone would also fit changes that never reached the file; the log entry shows
  // that a backout took place.
  EXPECT_NE(server_.log().find("backed out"), std::string::npos);

  // Its lock went with it: another run can hold the record for update.
  auto next = startClient(server_);
  EXPECT_EQ(next->call("READ|" + kCust1 + "| E Y |||").substr(0, 21), "rc=0 abend= code=00 l");
  EXPECT_EQ(next->call("CLOSE").substr(0, 21), "rc=0 abend= code=00 l");
  EXPECT_EQ(next->finish(), 0);
}

TEST_F(RlfdrvExternalCall, ServerStoppedMidRunBacksOutAndTheNextCallSaysSo) {
  // Taken before the client's WRITE, as the state both later comparisons must find.
  const auto before = contents();
  auto client = startClient(server_);
  EXPECT_EQ(client->call("WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "new")).substr(0, 21),
            "rc=0 abend= code=00 l");
  // The client stays alive across the restart, still holding a run the new server knows nothing
  // of.
  server_.stop();
  server_.start();
  // Unlike after a killed client there is no polling: the backout has to be complete once the
  // server is up again.
  EXPECT_EQ(contents(), before);
  // The run's unit of work is gone: its next call fails rather than start a new one.
  EXPECT_TRUE(client->call("CLOSE").starts_with("rc=-4 abend= code=00"));
  // After a failed call the client prints a second line with the error text, which has to be read
  // separately from the answer.
  EXPECT_EQ(client->readLine(), "CICS DIED;ERROR-ID=-04;");
  // A process exit code is one unsigned byte, so -4 arrives as 252.
  EXPECT_EQ(client->finish(), 256 - 4);
  EXPECT_EQ(contents(), before);
}

TEST_F(RlfdrvExternalCall, ReadNeverMovesMoreThanTheRecordAreaHolds) {
  // RLFILE redefined with room for a record longer than the driver's record area.
  server_.stop();
  const std::string longKey = formats::fieldRecordKey("LONG", 1);
  std::string longRecord = longKey;
  // The running alphabet fills the 25-byte key up to 1900 bytes, so data that is shifted or cut at
  // the wrong place does not compare equal.
  for (int i = 0; longRecord.size() < 1900; ++i) longRecord += static_cast<char>('A' + i % 26);
  server_.defineControlFile({longRecord}, 4000);
  server_.start();

  auto client = startClient(server_);
  // The length reported is the record's full 1900, while just the first 1800 bytes come back; the
  // remaining 100 are not moved.
  EXPECT_EQ(client->call("READ|" + longKey + "| E   |||"),
            "rc=0 abend= code=99 len=1900 id=" + longKey.substr(0, 15) +
                " msg=FILE ACCESS ERROR FOR FILE LCOLOC data=" + longRecord.substr(0, 1800));
  EXPECT_EQ(client->call("CLOSE").substr(0, 21), "rc=0 abend= code=99 l");
  EXPECT_EQ(client->finish(), 0);
}

// Each case fails in the external call itself, not in a file request, so the tool ends with a
// nonzero code.
TEST_F(RlfdrvExternalCall, FailedCallsEndTheToolWithTheirCodeAndLine) {
  struct Case {
    const char* what;
    // Program name and COMMAREA length for the client; left empty, it calls RLFDRV with its usual
    // area.
    std::vector<std::string> args;
    std::vector<std::string> environment;
    bool serverDown;
    // Only the start of the answer line, since what follows echoes the request.
    std::string answer;
    std::string line;
    // The call's return code as an unsigned byte: -16 gives 240.
    int processReturnCode;
  };
  const Case cases[] = {
      {"no server", {}, {}, true, "rc=-3 abend= code=", "NO CICS;ERROR-ID=-03;", 256 - 3},
      {"driver abends on a short COMMAREA", {"RLFDRV", "100"}, {}, false, "rc=-7 abend=RFCL",
       "TRANSACTION ABEND;ERROR-ID=-07;ABEND=RFCL;", 256 - 7},
      {"program not installed", {"RLNOPGM"}, {}, false, "rc=-7 abend=RPGM code=",
       "TRANSACTION ABEND;ERROR-ID=-07;ABEND=RPGM;", 256 - 7},
      {"wrong password", {}, {"RECLENS_ECI_PASSWORD=WRONG"}, false, "rc=-16 abend= code=",
       "RETURN CODE -16;ERROR-ID=-16;", 256 - 16},
  };
  for (const Case& c : cases) {
    // Stopped before the client starts, so even its first call finds no server.
    if (c.serverDown) server_.stop();
    auto client = startClient(server_, c.args, c.environment);
    // The same valid WRITE in every case: had one got through and been committed, CUST 3 would
    // show in the key check at the end.
    const std::string answer = client->call("WRITE|" + kCust3 + "| E   |150||" + controlRecord(kCust3, "x"));
    EXPECT_TRUE(answer.starts_with(c.answer)) << c.what << ": " << answer;
    EXPECT_EQ(client->readLine(), c.line) << c.what;
    EXPECT_EQ(client->finish(), c.processReturnCode) << c.what;
    // The later cases and the final key check need the server up again.
    if (c.serverDown) server_.start();
  }
  // None of them wrote anything; the password was refused without being logged.
  EXPECT_EQ(keys(), (std::vector<std::string>{kCust1, kCust2, kService}));
  EXPECT_NE(server_.log().find("user id or password not accepted"), std::string::npos);
  // Neither the refused password nor the accepted one may appear in the log.
  EXPECT_EQ(server_.log().find("WRONG"), std::string::npos);
  EXPECT_EQ(server_.log().find(control::testing::kPassword), std::string::npos);
}

}  // namespace
