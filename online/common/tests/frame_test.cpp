// ConversationMain on the scripted terminal: the start test, the transfer-state rule and
// the choice between a first display and a resumed conversation.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "frame_map.h"
#include "online/conversation.h"
#include "server/testing/scripted_terminal.h"

namespace {

using online::Conversation;
using online::SessionCommarea;
using server::testing::ScriptedTerminal;
using server::testing::TestServer;
using server::testing::trimRight;

constexpr online::ScreenProgram kFrameProgram{
    .program = "TFRAME",
    .transid = "TFRM",
    .map = &frame_test::kMaps[0],
    .mapset = "TSTFRMS",
    .messageField = "MSG",
    .startText = online::start_text::kWithTransaction,
    .resumesAfterFailedTransfer = true,
    .terminatedProgram = "RLENS1",
};

// Shows which branch ran and the transferState it was left with.
class Branches final : public online::ScreenHandlers {
  void firstDisplay(Conversation& c) override { show(c, "FIRST DISPLAY"); }
  void resumed(Conversation& c) override { show(c, "RESUMED"); }
  static void show(Conversation& c, std::string_view branch) {
    c.setMessage(std::string(branch) + " STATE='" + c.commarea.flag(SessionCommarea::kTransferState) + "'");
  }
};

// The program's description; a test may swap in another start text.
std::atomic<const online::ScreenProgram*> frameDescription{&kFrameProgram};

void frameProgram(cics::Api& cics) {
  Branches branches;
  online::conversationMain(cics, *frameDescription.load(), branches);
}

// Transfers to the frame program with the transferState the test asks for.
std::atomic<char> launchState{' '};
void launcher(cics::Api& cics) {
  online::SessionCommareaCopy area;
  area.setFlag(SessionCommarea::kTransferState, launchState.load());
  (void)cics.xctl({.program = "TFRAME", .commarea = area.bytes(), .length = SessionCommarea::kLength});
  cics.returnTo({});
}

class Frame : public ::testing::Test {
 protected:
  Frame() : t_(ts_.server(), "T001") {
    ts_.server().defineProgram("TFRAME", &frameProgram);
    ts_.server().defineTransaction("TFRM", "TFRAME");
    ts_.server().defineProgram("TLAUNCH", &launcher);
    ts_.server().defineTransaction("TLNC", "TLAUNCH");
  }
  void run(std::string_view transid) {
    t_.clear();
    t_.type(transid);
    t_.press(cics::aid::kEnter);
  }
  std::string message() const { return trimRight(t_.line(20).substr(1)); }

  TestServer ts_;
  ScriptedTerminal t_;
};

TEST_F(Frame, WithoutACommareaTheProgramAnswersItsStartText) {
  for (std::string_view text : {online::start_text::kFromTransaction, online::start_text::kWithTransaction,
                                online::start_text::kWith}) {
    online::ScreenProgram program = kFrameProgram;
    program.startText = text;
    frameDescription = &program;
    run("TFRM");
    EXPECT_EQ(trimRight(t_.line(0)), text);
    frameDescription = &kFrameProgram;
  }
}

TEST_F(Frame, TransferStateDecidesTheEntry) {
  struct Case { char state; std::string_view message; };
  const Case cases[] = {
      {' ', "FIRST DISPLAY STATE=' '"},
      {'N', "RESUMED STATE=' '"},  // a failed onward transfer: the screen is received again
  };
  for (const Case& c : cases) {
    launchState = c.state;
    run("TLNC");
    EXPECT_EQ(message(), c.message) << c.state;
    // The conversation continues under the program's own transaction.
    t_.press(cics::aid::kEnter);
    EXPECT_EQ(message(), "RESUMED STATE=' '") << c.state;
  }
}

TEST_F(Frame, FailedTransferBackEndsTheNextEntry) {
  launchState = 'X';
  run("TLNC");
  EXPECT_EQ(trimRight(t_.line(0)), "TASK TERMINATED. CHECK PROGRAM 'RLENS1'");
}

}  // namespace
