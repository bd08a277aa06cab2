// RLNSLAY against a running server: its prompts answered on standard input, RLFILE on file
// control's data sets, every request an external call through RLECI.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "control/testing/control_file_server.h"
#include "control/testing/tool_process.h"
#include "formats/control_file.h"
#include "layout/description_parser.h"
#include "layout/layout_records.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOpening = {
    "   ",
    "    *     RECLENS layout preprocessor     *",
    "    *   COBOL record layouts into RLFILE  *",
    "                      ",
    "CICS OS/2 should be up !!!!!",
    "Enter <drive>< path><filename>. Press enter",
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> namePrompt(const std::string& defaultName) {
  return {"  ", "Specify map name below or press enter to default '" + defaultName + "'", "  "};
}

std::vector<std::string> namePromptAndWait(const std::string& defaultName) {
  return joined(namePrompt(defaultName), {"  ", "     *  Please wait..", "  "});
}

// The totals line and the last line of a run that stored its layout.
std::vector<std::string> closing(std::size_t deleted, std::size_t written) {
  auto five = [](std::size_t n) {
    std::string text = std::to_string(n);
    return std::string(5 - text.size(), ' ') + text;
  };
  return {five(deleted) + "-old records deleted. " + five(written) + "-new records written. ",
          "Job completed successully"};
}

std::string fixtureText(const std::string& name) {
  std::ifstream in(std::string(RECLENS_SOURCE_DIR) + "/tools/layout/tests/fixtures/" + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class RlnslayRun : public ::testing::Test {
 protected:
  RlnslayRun()
      : server_("rlnslay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())),
        work_(server_.workDirectory()) {
    fs::create_directories(work_ / "Copy");
  }

  // RLFILE as the installation defines it, holding another layout the runs must not touch.
  void startServer(int maxRecordLength = formats::kControlRecordLength) {
    server_.defineControlFile({storedRecord(formats::fieldRecordKey("CUSTRECX", 1)),
                               storedRecord(formats::serviceRecordKey("CUSTRECX")),
                               storedRecord(formats::kPrintParametersKey)},
                              maxRecordLength);
    server_.start();
  }

  static std::string storedRecord(std::string_view key) {
    std::string record(key);
    record.resize(formats::kControlRecordLength, ' ');
    return record;
  }

  std::unique_ptr<control::testing::ToolProcess> startTool(const fs::path& socket) const {
    std::vector<std::string> environment = server_.toolEnvironment();
    environment.push_back("RECLENS_ECI_SOCKET=" + socket.string());
    auto tool = std::make_unique<control::testing::ToolProcess>(
        std::string(RECLENS_BINARY_DIR) + "/bin/RLNSLAY", std::vector<std::string>{}, environment);
    EXPECT_TRUE(tool->started());
    return tool;
  }

  struct Outcome {
    std::vector<std::string> output;
    std::optional<int> returnCode;
  };
  // One run with every answer typed at once.
  Outcome run(const std::vector<std::string>& answers) {
    return runAt(server_.socket(), answers);
  }
  Outcome runAt(const fs::path& socket, const std::vector<std::string>& answers) {
    auto tool = startTool(socket);
    for (const std::string& answer : answers) tool->send(answer);
    tool->closeInput();
    Outcome outcome;
    outcome.output = tool->readAll();
    // The tool ends with a 16-bit return code of which the system keeps the low byte:
    // -7 comes back as 249.
    if (const int status = tool->finish(); status >= 0)
      outcome.returnCode = static_cast<signed char>(status);
    return outcome;
  }

  fs::path description(const std::string& name, const std::string& text) {
    const fs::path path = work_ / "Copy" / name;
    std::ofstream(path) << text;
    return path;
  }

  std::vector<std::pair<std::string, std::string>> rlfile() const { return server_.controlFile(); }

  // The records a layout must consist of: its field records as the parser gives them, then
  // its service record.
  std::vector<std::pair<std::string, std::string>> expectedLayout(const std::string& name,
                                                                  const std::string& text) const {
    const auto parsed = layout::parseDescription(linesOf(text));
    std::vector<std::pair<std::string, std::string>> records;
    for (const auto& entry : parsed.entries) {
      const std::string record = layout::layoutFieldRecord(name, entry);
      records.emplace_back(record.substr(0, formats::kControlKeyLength), record);
    }
    const std::string service =
        layout::layoutServiceRecord(name, static_cast<int>(parsed.entries.size()));
    records.emplace_back(service.substr(0, formats::kControlKeyLength), service);
    return records;
  }

  // The records of RLFILE whose key begins with the layout's name or is its service key.
  std::vector<std::pair<std::string, std::string>> storedLayout(const std::string& name) const {
    std::string padded = name;
    padded.resize(formats::kLayoutNameLength, ' ');
    const std::string fieldPrefix = padded + "10";
    std::vector<std::pair<std::string, std::string>> records;
    for (const auto& [key, data] : rlfile())
      if (key.starts_with(fieldPrefix) || key == formats::serviceRecordKey(name))
        records.emplace_back(key, data);
    return records;
  }

  // Another unit of work that holds the record read for update; null when it cannot.
  auto holdRecord(std::string key) {
    auto holder = server_.fileManager().beginUnitOfWork();
    std::string held(formats::kControlRecordLength, ' ');
    int length = formats::kControlRecordLength;
    if (holder->read({.file = "RLFILE", .into = held, .length = &length, .ridfld = key,
                      .update = true}) != cics::Resp::Normal)
      holder.reset();
    return holder;
  }

  template <typename Condition>
  static bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  control::testing::ControlFileServer server_;
  const fs::path work_;
};

TEST_F(RlnslayRun, StoresALayoutThenReplacesItWhole) {
  startServer();
  const std::string first = fixtureText("custrec.cpy");
  const fs::path path = description("CustRec.cpy", first);
  const auto expectedFirst = expectedLayout("CUSTREC", first);
  const std::size_t firstCount = expectedFirst.size();
  ASSERT_GT(firstCount, 40u);

  const Outcome stored = run({path.string(), ""});
  EXPECT_EQ(stored.output,
            joined(joined(kOpening, namePromptAndWait("CUSTREC")),
                   closing(0, firstCount)));
  EXPECT_EQ(stored.returnCode, 0);
  EXPECT_EQ(storedLayout("CUSTREC"), expectedFirst);

  // A changed description under the name typed in lower case: every old record goes.
  const std::string second =
      "       01  CUSTOMER-REC.\n"
      "           05  CUST-KEY           PIC X(8).\n"
      "           05  CUST-NAME          PIC X(30).\n";
  const fs::path changed = description("changed.cpy", second);
  const Outcome replaced = run({changed.string(), "  custrec"});
  EXPECT_EQ(replaced.output,
            joined(joined(kOpening, namePromptAndWait("CHANGED")),
                   closing(firstCount, 4)));
  EXPECT_EQ(replaced.returnCode, 0);
  EXPECT_EQ(storedLayout("CUSTREC"), expectedLayout("CUSTREC", second));
  // The other layout and the print parameters are as they were.
  EXPECT_EQ(rlfile().size(), 4u + 3u);
}

TEST_F(RlnslayRun, DialogEndings) {
  startServer();
  const fs::path path = description("Orders.cpy", fixtureText("orders.cpy"));
  const std::size_t ordersCount = expectedLayout("ORD", fixtureText("orders.cpy")).size();
  const fs::path dotOnly = description(".cpy", fixtureText("orders.cpy"));
  const fs::path generic_ = description("ab*.cpy", fixtureText("orders.cpy"));
  const std::string generic =
      "     *  A map name ending in '*' asks the menu for a list. Try again";
  const std::string untypable =
      "     *  A map name can hold only characters a terminal can type. Try again";
  const fs::path pipe = work_ / "Copy" / "pipe.cpy";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A file of comment lines far larger than any record description.
  const fs::path tooLarge = description("large.cpy", std::string(2u << 20, '\n'));
  const std::string notAFile = "     *  The file specified is not a regular file. Try again";
  const std::string again = "     *  Cannot find the file specified. Try again";
  const std::vector<std::string> blankAnswer = {"             ",
                                                "Enter <drive>< path><filename>. Press enter"};
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::vector<std::string> after;  // the output after the opening lines
    int returnCode;
  };
  const Case cases[] = {
      {"three blank answers", {"", "", ""},
       joined(joined(blankAnswer, blankAnswer), {"     *  Stop run. Try again."}), 1},
      {"no answers at all", {}, joined(joined(blankAnswer, blankAnswer), {"     *  Stop run. Try again."}),
       1},
      {"no such file, then found", {"nosuch.cpy", "", path.string(), "ORD"},
       joined(joined({again}, blankAnswer),
              joined(namePromptAndWait("ORDERS"), closing(0, ordersCount))),
       0},
      // The host's names are case-sensitive: the path is opened as typed.
      {"path in other capitals", {(work_ / "copy" / "orders.cpy").string(), (work_ / "COPY/ORDERS.CPY").string(),
                                  (work_ / "Copy/orders.cpy").string()},
       {again, again, "     *  Stop run. Try again."}, 1},
      {"a directory is not a file", {work_.string(), "", ""},
       joined(joined({again}, blankAnswer), {"     *  Stop run. Try again."}), 1},
      // Refused before a byte is read: a pipe would hold the run, a device never ends.
      {"a pipe, a device, a file too large",
       {pipe.string(), "/dev/zero", tooLarge.string()},
       {notAFile, notAFile, "     *  Stop run. Try again."}, 1},
      {"too large, then found", {tooLarge.string(), path.string(), "ORD"},
       joined({"     *  The file specified is too large for a record description. Try again"},
              joined(namePromptAndWait("ORDERS"), closing(ordersCount, ordersCount))),
       0},
      {"no name to default to, none typed", {dotOnly.string(), ""},
       {"  ", "Specify map name below or press enter to default ''", "  ",
        "     *  A blank map name cannot be stored. Stop run."},
       1},
      // The menu would take AB* for a list of names, and no terminal sends a tab.
      {"names the menu cannot open, then one it can", {path.string(), "ab*", "a\tb", "ord"},
       joined(joined(namePrompt("ORDERS"), {generic}),
              joined(joined(namePrompt("ORDERS"), {untypable}),
                     joined(namePromptAndWait("ORDERS"), closing(ordersCount, ordersCount)))),
       0},
      {"three names the menu cannot open", {generic_.string(), "", "x *"},
       joined(joined(joined(namePrompt("AB*"), {generic}), joined(namePrompt("AB*"), {generic})),
              joined(namePrompt("AB*"), {generic, "     *  Stop run. Try again."})),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run(c.answers);
    EXPECT_EQ(outcome.output, joined(kOpening, c.after));
    EXPECT_EQ(outcome.returnCode, c.returnCode);
  }
  EXPECT_EQ(storedLayout("ORD").size(), ordersCount);
  EXPECT_TRUE(storedLayout("AB*").empty());
}

TEST_F(RlnslayRun, NoServer) {
  const Outcome outcome = runAt(work_ / "nobody-listens.sock", {"x"});
  EXPECT_EQ(outcome.output,
            (std::vector<std::string>{kOpening[0], kOpening[1], kOpening[2], kOpening[3],
                                      "No CICS. Bring CICS up"}));
  EXPECT_EQ(outcome.returnCode, -3);
}

// The tool's own settings file: a line it cannot take as written stops the run before any
// call, naming the line and not its value.
TEST_F(RlnslayRun, ASettingsLineItCannotTakeStopsTheRun) {
  startServer();
  const fs::path settings = work_ / "tool.settings";
  std::ofstream(settings) << "userid=" << control::testing::kUser << "\npassword = SECRET1\n";
  fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::string> environment = server_.toolEnvironment();
  environment.push_back("RECLENS_ECI_SETTINGS=" + settings.string());
  control::testing::ToolProcess tool(std::string(RECLENS_BINARY_DIR) + "/bin/RLNSLAY", {}, environment);
  tool.closeInput();
  const std::vector<std::string> output = tool.readAll();
  EXPECT_EQ(tool.finish(), 1);
  // The banner, then the refusal.
  ASSERT_EQ(output.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(output.begin(), output.begin() + 4),
            std::vector<std::string>(kOpening.begin(), kOpening.begin() + 4));
  EXPECT_NE(output.back().find(settings.string() + " line 2"), std::string::npos) << output.back();
  EXPECT_EQ(output.back().find("SECRET1"), std::string::npos) << output.back();
}

// A description that cannot be laid out leaves the stored layout byte for byte as it was,
// already when the run ends.
TEST_F(RlnslayRun, ARefusedDescriptionChangesNothing) {
  startServer();
  const fs::path path = description("custrec.cpy", fixtureText("custrec.cpy"));
  ASSERT_EQ(run({path.string(), ""}).returnCode, 0);
  const auto before = rlfile();

  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "no record description found"},
      {"only comments", "      * NOTHING HERE\n\n", "no record description found"},
      {"garbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n", 13),
       "line 1: column 7 holds X'01', which is no indicator"},
      {"free format", "01 CUST-REC.\n   05 CUST-KEY PIC X(8).\n",
       "line 1: column 7 holds 'T', which is no indicator"},
      {"a line the rules cannot read",
       "       01  CUSTOMER-REC.\n           05  CUST-KEY  PIC X(8).\n"
       "           05  CUST-DATE PIC X(8) DATE FORMAT YYYYMMDD.\n",
       "line 3: cannot read 'DATE'"},
      {"a missing period",
       "       01  CUSTOMER-REC.\n           05  CUST-KEY  PIC X(8)\n"
       "           05  CUST-NAME PIC X(30).\n",
       "line 3: the entry before level 05 has no period"},
      {"too many items", "       01  BIG.\n           05  T OCCURS 900 PIC X.\n",
       "more than 800 items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run({description("refused.cpy", c.text).string(), "CUSTREC"});
    ASSERT_FALSE(outcome.output.empty());
    EXPECT_EQ(outcome.output.back(),
              "     *  Layout not stored: " + std::string(c.reason) + ". Nothing changed.");
    EXPECT_EQ(outcome.returnCode, 8);
    EXPECT_EQ(rlfile(), before);
  }
}

// Items the layout records have no type for are stored as characters of their true length,
// each named in one line; so is an item that SYNC moves.
TEST_F(RlnslayRun, ItemsStoredInAnotherFormAreNamed) {
  startServer();
  const std::string text =
      "       01  MREC.\n"
      "           05  M-KEY    PIC X.\n"
      "           05  M-COUNT  PIC S9(9) COMP SYNC.\n"
      "           05  M-RATE   COMP-2.\n"
      "           05  M-TOTAL  PIC S9(5) SIGN LEADING SEPARATE.\n";
  const Outcome outcome = run({description("arec.cpy", text).string(), ""});
  const auto expected = expectedLayout("AREC", text);
  EXPECT_EQ(outcome.output,
            joined(joined(kOpening, namePromptAndWait("AREC")),
                   joined({"     *  line 4: M-RATE is floating point, stored as 8 character bytes",
                           "     *  line 5: M-TOTAL is a number with a separate sign, stored as 6 "
                           "character bytes",
                           "     *  line 3: M-COUNT follows 3 slack bytes of SYNC"},
                          closing(0, expected.size()))));
  EXPECT_EQ(outcome.returnCode, 0);
  EXPECT_EQ(storedLayout("AREC"), expected);
}

// The data set refuses records of 150 bytes: the first WRITE comes back "99".
TEST_F(RlnslayRun, AWriteTheDriverRefusesChangesNothing) {
  startServer(100);
  const auto before = rlfile();
  const fs::path path = description("custrec.cpy", fixtureText("custrec.cpy"));
  const Outcome outcome = run({path.string(), "CUSTRECX"});
  ASSERT_FALSE(outcome.output.empty());
  EXPECT_EQ(outcome.output.back(),
            "     *  WRITE CUSTRECX1000001 refused: 99 FILE ACCESS ERROR FOR FILE LCOLOC. "
            "Nothing changed.");
  EXPECT_EQ(outcome.returnCode, 8);
  // The run was backed out before it said so.
  EXPECT_EQ(rlfile(), before);
  EXPECT_NE(server_.log().find("backed out at the client's request"), std::string::npos)
      << server_.log();
}

// Another unit of work holds a record of the old layout: the driver's DELETE waits for it
// past the lock time-out and abends.
TEST_F(RlnslayRun, ADriverAbendChangesNothing) {
  startServer();
  const fs::path path = description("custrec.cpy", fixtureText("custrec.cpy"));
  ASSERT_EQ(run({path.string(), ""}).returnCode, 0);
  const auto before = rlfile();

  auto holder = holdRecord(formats::fieldRecordKey("CUSTREC", 3));
  ASSERT_TRUE(holder);

  const Outcome outcome = run({path.string(), ""});
  ASSERT_FALSE(outcome.output.empty());
  EXPECT_EQ(outcome.output.back().substr(0, 33), "TRANSACTION ABEND;ERROR-ID=-07;AB");
  EXPECT_EQ(outcome.returnCode, -7);
  holder->backout();
  EXPECT_TRUE(eventually([&] { return rlfile() == before; }));
}

// Another unit of work holds the third record of the old layout: the run has deleted the
// first two and waits for the third when it is killed.
TEST_F(RlnslayRun, ARunKilledHalfWayChangesNothing) {
  startServer();
  const fs::path path = description("custrec.cpy", fixtureText("custrec.cpy"));
  ASSERT_EQ(run({path.string(), ""}).returnCode, 0);
  const auto before = rlfile();

  auto holder = holdRecord(formats::fieldRecordKey("CUSTREC", 3));
  ASSERT_TRUE(holder);
  auto tool = startTool(server_.socket());
  tool->send(path.string());
  tool->send("CUSTREC");
  tool->closeInput();
  EXPECT_TRUE(eventually([&] { return storedLayout("CUSTREC").size() == before.size() - 5; }));
  tool->kill();
  holder->backout();
  EXPECT_TRUE(eventually([&] { return rlfile() == before; }));
  // The listener logs the back-out once it is done: the line may follow the records back.
  EXPECT_TRUE(eventually([&] { return server_.log().find("backed out") != std::string::npos; }))
      << server_.log();
}

}  // namespace
