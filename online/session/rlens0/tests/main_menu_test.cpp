// The main menu on the scripted terminal, with stand-ins for the programs it sends the
// user on to.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "online/session_commarea.h"
#include "online/testing/handed_area.h"
#include "online/testing/stand_in.h"
#include "server/testing/scripted_terminal.h"

namespace {

using online::SessionCommarea;
using online::testing::field;
using server::testing::ScriptedTerminal;
using server::testing::TestServer;
using server::testing::trimRight;
namespace aid = cics::aid;

constexpr int kMessageRow = 20;


// Comes back to the menu by XCTL, as the pick list does, with the area the test gives.
std::mutex returnAreaMutex;
std::string returnArea;
void returnsToTheMenu(cics::Api& cics) {
  std::string area;
  {
    std::lock_guard lock(returnAreaMutex);
    area = returnArea;
  }
  (void)cics.xctl({.program = "RLENS0", .commarea = area, .length = static_cast<int>(area.size())});
  cics.returnTo({});
}

class MainMenu : public ::testing::Test {
 protected:
  MainMenu() : standIns_(ts_.server(), {"RLENSA", "RLENS1", "RLENSC", "RLENSB"}), t_(ts_.server(), "T001") {
    ts_.server().defineProgram("TRETURN", &returnsToTheMenu);
    ts_.server().defineTransaction("TRET", "TRETURN");
  }

  // Types a transaction id on a clear screen. A CLEAR still ends a conversation that waits
  // for the key; the second one clears the text it ended with.
  void run(std::string_view transid) {
    t_.clear();
    t_.clear();
    t_.type(transid);
    t_.press(aid::kEnter);
  }
  void start() { run("RLNS"); }
  std::string message() const { return trimRight(t_.line(kMessageRow).substr(1)); }
  // Types the name into the menu's name field and presses the key.
  void enter(std::string_view name, std::uint8_t key) {
    t_.typeAt(4, 24, name);
    t_.press(key);
  }
  online::testing::StandInEntry entered(std::string_view program) {
    const auto last = standIns_.last();
    EXPECT_TRUE(last) << "no program was entered";
    if (!last) return {};
    EXPECT_EQ(last->program, program);
    EXPECT_EQ(last->commarea.size(), 2000u);
    EXPECT_EQ(last->fn, cics::fn::kXctl);
    return *last;
  }

  TestServer ts_;
  online::testing::StandIns standIns_;
  ScriptedTerminal t_;
};

TEST_F(MainMenu, StartsWithDateTimeAndTheCursorOnTheName) {
  ts_.setTime({2024, 3, 1, 9, 30, 15});
  start();
  // Day 1 with its leading zero blanked; the separators are X'00' and show as blanks.
  EXPECT_EQ(t_.line(0).substr(1, 12), " 1 MAR 24   ");
  EXPECT_EQ(t_.line(0).substr(74, 5), "09:30");
  EXPECT_NE(t_.line(0).find("R E C L E N S"), std::string::npos);
  EXPECT_EQ(t_.cursor(), 4 * 80 + 24);
  EXPECT_EQ(trimRight(t_.line(23).substr(1)),
            "    PF1 - PROCESS FILE            PF2 - PROCESS MAP          PF3 - EXIT");
  EXPECT_EQ(message(), "");
}

TEST_F(MainMenu, OtherKeysAreNotDefined) {
  start();
  for (std::uint8_t key : {aid::kEnter, aid::kPf4, aid::kPf12, aid::kPa1}) {
    t_.press(key);
    EXPECT_EQ(message(), "KEY NOT DEFINED") << int(key);
    EXPECT_EQ(t_.cursor(), 4 * 80 + 24);
  }
  EXPECT_FALSE(standIns_.last());
}

TEST_F(MainMenu, Pf3AndClearEndTheSession) {
  for (bool clear : {false, true}) {
    start();
    if (clear)
      t_.clear();
    else
      t_.press(aid::kPf3);
    EXPECT_EQ(trimRight(t_.line(0)), "'RECLENS' SESSION ENDED");
    // No conversation waits for the next key: the server reads the screen's first word
    // as a transaction id of its own.
    t_.press(aid::kPf1);
    EXPECT_NE(t_.line(0).find("IS NOT DEFINED"), std::string::npos) << t_.line(0);
    EXPECT_FALSE(standIns_.last());
  }
}

TEST_F(MainMenu, BlankOrGenericNamesGoToThePickList) {
  struct Case { std::string_view typed; std::uint8_t key; char mode; std::string_view fileName; };
  const Case cases[] = {
      {"", aid::kPf1, 'F', "        "},
      {"", aid::kPf2, 'M', "        "},
      {"AB*", aid::kPf1, 'F', "AB*     "},
      {"A B*", aid::kPf1, 'F', "AB*     "},  // squeezed first
      {"CU*", aid::kPf2, 'M', "CU*     "},
      {"*", aid::kPf1, 'F', "*       "},
  };
  for (const Case& c : cases) {
    start();
    enter(c.typed, c.key);
    const auto e = entered("RLENSA");
    EXPECT_EQ(field(e.commarea, SessionCommarea::kScreenTag), "RLMAP0  ") << c.typed;
    EXPECT_EQ(field(e.commarea, SessionCommarea::kSessionMode)[0], c.mode) << c.typed;
    EXPECT_EQ(field(e.commarea, SessionCommarea::kFileName), c.fileName) << c.typed;
    EXPECT_EQ(trimRight(t_.line(0)), "RLENSA ENTERED");
  }
}

TEST_F(MainMenu, AMissingNextProgramIsReportedOnTheMenu) {
  online::testing::makeAbsent(ts_.server(), "RLENSA", ts_.workDirectory());
  start();
  enter("AB*", aid::kPf1);
  EXPECT_EQ(message(), "PROGRAM RLENSA NOT AVAILABLE");
  EXPECT_EQ(t_.cursor(), 4 * 80 + 24);
  // The conversation goes on: the menu still takes the next key.
  t_.press(aid::kEnter);
  EXPECT_EQ(message(), "KEY NOT DEFINED");
}

TEST_F(MainMenu, ShowsWhatTheProgramThatCameBackHasToTell) {
  struct Case { char mode; std::string_view fileName; std::string_view message; std::string_view name; };
  const Case cases[] = {
      {'U', "AB*", "NO FILES FOUND", "AB*"},  // the generic name back for correction
      {'J', "LAY*", "NO MAPS FOUND", "LAY*"},
      {'I', "", "NO FILES FOUND", ""},
      {'E', "", "NO MAP FOUND", ""},
      {'F', "CUSTK", "", ""},
  };
  for (const Case& c : cases) {
    {
      online::SessionCommareaCopy area;
      area.setFlag(SessionCommarea::kSessionMode, c.mode);
      area.setText(SessionCommarea::kFileName, c.fileName);
      std::lock_guard lock(returnAreaMutex);
      returnArea.assign(area.bytes().begin(), area.bytes().end());
    }
    run("TRET");
    EXPECT_EQ(message(), c.message) << c.mode;
    EXPECT_EQ(trimRight(t_.line(4).substr(24, 8)), c.name) << c.mode;
    if (!c.name.empty()) {
      EXPECT_EQ(t_.attributeAt(4, 24), 'I') << c.mode;
    }
    EXPECT_EQ(t_.cursor(), 4 * 80 + 24);
  }
}

}  // namespace
