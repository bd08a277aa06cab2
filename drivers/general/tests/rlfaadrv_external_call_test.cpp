// RLFAADRV reached the way the resource load reaches it: a client process loads RLECI by
// name along LIBPATH and sends every request of its run, on files it names, in one unit of
// work.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/testing/control_file_server.h"
#include "control/testing/tool_process.h"

namespace {

std::unique_ptr<control::testing::ToolProcess> startClient(
    const control::testing::ControlFileServer& server, const std::string& commareaLength = "8400") {
  return std::make_unique<control::testing::ToolProcess>(
      std::string(RECLENS_BINARY_DIR) + "/bin/rlfdrv_client",
      std::vector<std::string>{"RLFAADRV", commareaLength}, server.toolEnvironment());
}

class RlfaadrvExternalCall : public ::testing::Test {
 protected:
  RlfaadrvExternalCall()
      : server_("rlfaadrv-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void SetUp() override {
    server_.world().define({.name = "CUSTK", .keyPosition = 1, .keyLength = 6, .maxRecordLength = 80});
    server_.world().add("CUSTK", {"000001JONES", "000002SMITH"});
    server_.start();
  }
  std::vector<std::string> records() {
    std::vector<std::string> data;
    for (const auto& record : server_.world().records("CUSTK")) data.push_back(record.data);
    return data;
  }

  control::testing::ControlFileServer server_;
};

TEST_F(RlfaadrvExternalCall, EachRequestIsOneCommandOnTheNamedFileAnsweredByItsResponse) {
  auto client = startClient(server_);
  // COMMAND|recordId|generic,comparison,access,update,deleteByKey|length|keyLength|record|file
  struct Step { std::string line; std::string answer; };
  const Step steps[] = {
      {"WRITE|000003|     |20|6|000003BROWN|CUSTK", "rc=0 abend= code=00 len=20 id=000003 msg= data="},
      {"WRITE|000003|     |20|6|000003AGAIN|CUSTK", "rc=0 abend= code=14 len=20 id=000003 msg= data="},
      {"READ|000003| E   |80|6||CUSTK", "rc=0 abend= code=00 len=20 id=000003 msg= data=000003BROWN"},
      {"READ|000009| E   |80|6||CUSTK", "rc=0 abend= code=13 len=80 id=000009 msg= data="},
      // A generic GTEQ read: the key found comes back in recordId.
      {"READ|00000|YG   |80|5||CUSTK", "rc=0 abend= code=00 len=11 id=000001 msg= data=000001JONES"},
      // A relative-byte read is accepted with any comparison; the server refuses it.
      {"READ|0000| XB  |80|||CUSTK", "rc=0 abend= code=16 len=80 id=0000 msg= data="},
      {"STARTBR|000002| G   |80|6||CUSTK", "rc=0 abend= code=00 len=80 id=000002 msg= data="},
      {"READNEXT|000002|     |80|6||CUSTK", "rc=0 abend= code=00 len=11 id=000002 msg= data=000002SMITH"},
      {"READNEXT|000002|     |80|6||CUSTK", "rc=0 abend= code=00 len=20 id=000003 msg= data=000003BROWN"},
      {"READNEXT|000003|     |80|6||CUSTK", "rc=0 abend= code=20 len=80 id=000003 msg= data="},
      {"ENDBR||     |80|||CUSTK", "rc=0 abend= code=00 len=80 id= msg= data="},
      {"ENDBR||     |80|||CUSTK", "rc=0 abend= code=16 len=80 id= msg= data="},
      // DELETE by key takes the key length as sent, with no check of its own.
      {"DELETE|000002|    Y|80|0||CUSTK", "rc=0 abend= code=00 len=80 id=000002 msg= data="},
      {"DELETE|000003|    Y|80|-1||CUSTK", "rc=0 abend= code=16 len=80 id=000003 msg= data="},
      // A record held for update across calls.
      {"REWRITE|000001|     |15||000001JONES JR|CUSTK", "rc=0 abend= code=16 len=15 id=000001 msg= data="},
      {"READ|000001| E Y |80|6||CUSTK", "rc=0 abend= code=00 len=11 id=000001 msg= data=000001JONES"},
      {"REWRITE|000001|     |14||000001JONES JR|CUSTK", "rc=0 abend= code=00 len=14 id=000001 msg= data="},
      {"READ|000003| E Y |80|6||CUSTK", "rc=0 abend= code=00 len=20 id=000003 msg= data=000003BROWN"},
      {"DELETE||     |80|||CUSTK", "rc=0 abend= code=00 len=80 id= msg= data="},
      {"READ|000001| E   |80|6||NOSUCH", "rc=0 abend= code=12 len=80 id=000001 msg= data="},
      // Rejected before any command: the area returns as sent, returnCode apart.
      {"read|000001| E   |80|6||CUSTK", "rc=0 abend= code=80 len=80 id=000001 msg= data="},
      {"READNEX|000001| E   |80|6||CUSTK", "rc=0 abend= code=80 len=80 id=000001 msg= data="},
      {"READ|000001| Z   |77|6||CUSTK", "rc=0 abend= code=92 len=77 id=000001 msg= data="},
      {"WRITE|000004|     |8201|6|000004|CUSTK", "rc=0 abend= code=81 len=8201 id=000004 msg= data="},
      {"WRITE|000004|     |20|6|000004GREEN|CUSTK", "rc=0 abend= code=00 len=20 id=000004 msg= data="},
  };
  for (const Step& step : steps) EXPECT_EQ(client->call(step.line), step.answer) << step.line;
  // The closing call repeats the last request and commits the run.
  EXPECT_EQ(client->call("CLOSE"), "rc=0 abend= code=14 len=20 id=000004 msg= data=");
  EXPECT_EQ(client->finish(), 0);
  EXPECT_EQ(records(), (std::vector<std::string>{"000001JONES JR", "000004GREEN         "}));
}

TEST_F(RlfaadrvExternalCall, AShortCommareaAbendsAndARunThatStopsIsBackedOut) {
  auto client = startClient(server_);
  EXPECT_EQ(client->call("DELETE|000001|    Y|80|6||CUSTK"), "rc=0 abend= code=00 len=80 id=000001 msg= data=");
  client->kill();
  auto shortCaller = startClient(server_, "2000");
  EXPECT_EQ(shortCaller->call("READ|000001| E   |80|6||CUSTK"),
            "rc=-7 abend=RFAL code=   len=80 id=000001 msg= data=");
  shortCaller->finish();
  EXPECT_EQ(records(), (std::vector<std::string>{"000001JONES", "000002SMITH"}));
}

}  // namespace
