// The pick lists: a blank or generic name on the menu lists what is there, and a file is
// chosen by putting the cursor on it.
#include <gtest/gtest.h>

#include "demo_server.h"

namespace {

using e2e::Terminal;

// The first list line of the pick lists, and the lines after it.
constexpr int kFirstPickRow = 5;

void startSession(Terminal& t) {
  ASSERT_TRUE(t.type("RLNS"));
  ASSERT_TRUE(t.enter());
  ASSERT_TRUE(t.shows("FILE OR MAP NAME")) << t.text();
}

TEST(PickListAtATerminal, ABlankNameListsTheFilesAndOneIsChosen) {
  e2e::DemoServer server;
  Terminal t(server);
  startSession(t);

  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("POSITION CURSOR PRESS PF1 TO PROCESS FILE")) << t.text();
  EXPECT_EQ(t.at(kFirstPickRow), "CUSTMAST  RLDEMO    KSDS  DEMO CUSTOMER MASTER") << t.text();
  EXPECT_EQ(t.at(kFirstPickRow + 1), "ORDERLOG  RLDEMO    RRDS  DEMO ORDER LOG (RELATIVE)") << t.text();
  EXPECT_EQ(t.at(kFirstPickRow + 2), "RLFILE    RECLENS   KSDS  RECLENS LAYOUTS") << t.text();
  EXPECT_EQ(t.at(kFirstPickRow + 3), "") << t.text();

  ASSERT_TRUE(t.moveCursor(kFirstPickRow + 1, 5));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("RELATIVE-RECORD FILE SELECTION")) << t.text();
  EXPECT_TRUE(t.shows("C:\\RLDEMO\\ORDERLOG.VSM")) << t.text();
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("RECORD LIST OF A RELATIVE-RECORD FILE")) << t.text();
  EXPECT_EQ(t.at(e2e::kFirstListRow).substr(0, 7), "0500001") << t.text();

  // Back out: the list goes back to the selection screen, which goes back to the pick list
  // it came from, as it was; then the menu.
  ASSERT_TRUE(t.pf(3));
  ASSERT_TRUE(t.shows("RELATIVE-RECORD FILE SELECTION")) << t.text();
  ASSERT_TRUE(t.pf(3));
  EXPECT_EQ(t.at(kFirstPickRow + 1), "ORDERLOG  RLDEMO    RRDS  DEMO ORDER LOG (RELATIVE)") << t.text();
  ASSERT_TRUE(t.pf(3));
  EXPECT_TRUE(t.shows("FILE OR MAP NAME")) << t.text();
}

TEST(PickListAtATerminal, AGenericNameListsOnlyItsFiles) {
  e2e::DemoServer server;
  Terminal t(server);
  startSession(t);

  ASSERT_TRUE(t.type("CUST*"));
  ASSERT_TRUE(t.pf(1));
  EXPECT_EQ(t.at(kFirstPickRow), "CUSTMAST  RLDEMO    KSDS  DEMO CUSTOMER MASTER") << t.text();
  EXPECT_EQ(t.at(kFirstPickRow + 1), "") << t.text();
  ASSERT_TRUE(t.moveCursor(kFirstPickRow, 2));
  ASSERT_TRUE(t.pf(1));
  ASSERT_TRUE(t.shows("KEY-SEQUENCED FILE SELECTION")) << t.text();
  EXPECT_TRUE(t.shows("C:\\RLDEMO\\CUSTMAST.VSM")) << t.text();
}

// The layout the demo set-up stored through RLNSLAY is there to be picked.
TEST(PickListAtATerminal, ABlankLayoutNameListsTheStoredLayout) {
  e2e::DemoServer server;
  Terminal t(server);
  startSession(t);

  ASSERT_TRUE(t.pf(2));
  ASSERT_TRUE(t.shows("POSITION CURSOR PRESS KEY TO DISPLAY OR TO PRINT MAP")) << t.text();
  EXPECT_EQ(t.at(kFirstPickRow), "CUSTMAST  CUSTOMER-RECORD") << t.text();
  EXPECT_EQ(t.at(kFirstPickRow + 1), "") << t.text();
}

}  // namespace
