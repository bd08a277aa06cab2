// The main menu against a real file table and control file: what it makes of each kind of
// file definition and of a stored layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/file_control.h"
#include "files/testing/file_world.h"
#include "formats/control_file.h"
#include "online/file_table.h"
#include "online/session_commarea.h"
#include "online/testing/handed_area.h"
#include "online/testing/stand_in.h"
#include "server/testing/scripted_terminal.h"

namespace {

using files::FileType;
using online::SessionCommarea;
using online::testing::field;
using server::testing::ScriptedTerminal;
using server::testing::TestServer;
using server::testing::trimRight;
namespace aid = cics::aid;

// Also cuts a text longer than the width.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

class MenuWithFiles : public ::testing::Test {
 protected:
  MenuWithFiles()
      : ts_([this] { return manager_->beginUnitOfWork(); }),
        world_(ts_.workDirectory()),
        standIns_(ts_.server(), {"RLENSA", "RLENS1", "RLENSC", "RLENSB"}),
        t_(ts_.server(), "T001") {
    world_.define({.name = "CUSTKSDS", .type = FileType::KeySequenced, .keyPosition = 1, .keyLength = 6,
                   .maxRecordLength = 80, .secondRecordLength = 40})
        .define({.name = "CUSTRRDS", .type = FileType::RelativeRecord, .keyPosition = 0, .keyLength = 0,
                 .maxRecordLength = 104, .secondRecordLength = 54})
        .define({.name = "CUSTPATH", .type = FileType::AlternatePath, .dataSetName = "C:\\CUSTPATH.VSM",
                 .baseFile = "CUSTKSDS", .keyPosition = 7, .keyLength = 10, .maxRecordLength = 80})
        .define({.name = "CUSTESDS", .type = FileType::EntrySequenced, .maxRecordLength = 80})
        .define({.name = "NOTINST", .keyLength = 4, .maxRecordLength = 80,
                 .status = files::FileStatus::NotInstalled})
        .define({.name = "RLFILE", .keyLength = formats::kControlKeyLength,
                 .maxRecordLength = formats::kControlRecordLength})
        .add("RLFILE", {padded(formats::serviceRecordKey("CUSTLAY"), formats::kControlRecordLength),
                        padded(formats::serviceRecordKey("A*B"), formats::kControlRecordLength)});
    manager_ = std::make_unique<files::FileManager>(world_.options());
  }

  // The first CLEAR may end a menu left waiting by the previous case, which puts its closing text
  // on the screen; the second removes that text so that RLNS is typed on a clear screen.
  void start() {
    t_.clear();
    t_.clear();
    t_.type("RLNS");
    t_.press(aid::kEnter);
  }
  // Types over what the field already holds, so after a refusal a shorter name needs trailing
  // blanks to cover the old one.
  void enter(std::string_view name, std::uint8_t key) {
    t_.typeAt(4, 24, name);
    t_.press(key);
  }
  std::string message() const { return trimRight(t_.line(20).substr(1)); }
  std::string enteredArea(std::string_view program) { return online::testing::enteredArea(standIns_, program); }

  // Declared first and so destroyed last: the server, whose lambda uses the manager, is gone
  // before it.
  std::unique_ptr<files::FileManager> manager_;
  TestServer ts_;
  files::testing::FileWorld world_;
  online::testing::StandIns standIns_;
  ScriptedTerminal t_;
};

// For CUSTPATH the menu hands on the base file's name and the flag '*', but keeps the path's own
// key position 7, key length 10 and data set name. Its definition gives no second record length,
// and the area then carries the maximum, 80.
TEST_F(MenuWithFiles, EachOrganisationGoesToItsSelectionScreenWithItsFigures) {
  struct Case {
    std::string_view typed, program, fileName;
    char alternateIndexFlag;
    std::string_view keyPosition, keyLength, maxRecordLength, secondRecordLength, path;
  };
  const Case cases[] = {
      {"CUSTKSDS", "RLENS1", "CUSTKSDS", ' ', "00001", "006", "00080", "00040", "C:\\CUSTKSDS.VSM"},
      {"CUSTRRDS", "RLENSC", "CUSTRRDS", ' ', "00000", "000", "00104", "00054", "C:\\CUSTRRDS.VSM"},
      // A path is worked on through its base file, with the path's own figures.
      {"CUSTPATH", "RLENS1", "CUSTKSDS", '*', "00007", "010", "00080", "00080", "C:\\CUSTPATH.VSM"},
  };
  for (const Case& c : cases) {
    start();
    enter(c.typed, aid::kPf1);
    const std::string area = enteredArea(c.program);
    EXPECT_EQ(field(area, SessionCommarea::kScreenTag), "RLMAP0  ") << c.typed;
    EXPECT_EQ(field(area, SessionCommarea::kFileName), c.fileName) << c.typed;
    EXPECT_EQ(field(area, SessionCommarea::kAlternateIndexFlag)[0], c.alternateIndexFlag) << c.typed;
    EXPECT_EQ(field(area, SessionCommarea::kSessionMode), "F") << c.typed;
    EXPECT_EQ(field(area, SessionCommarea::kKeyPosition), c.keyPosition) << c.typed;
    EXPECT_EQ(field(area, SessionCommarea::kKeyLength), c.keyLength) << c.typed;
    EXPECT_EQ(field(area, SessionCommarea::kMaxRecordLength), c.maxRecordLength) << c.typed;
    EXPECT_EQ(field(area, SessionCommarea::kSecondRecordLength), c.secondRecordLength) << c.typed;
    EXPECT_EQ(field(area, SessionCommarea::kDatasetPath), padded(c.path, 54)) << c.typed;
  }
}

// The first six names fail the lookup of the file, while CUSTESDS is found and falls through the
// switch on the file type. The menu squeezes blanks out only to test for a closing '*'; the lookup
// uses the name as typed.
TEST_F(MenuWithFiles, NamesThatAreNoFileOfOursAreRefusedBright) {
  struct Case { std::string_view typed, message; };
  const Case cases[] = {
      {"NOSUCH", "FILE NOT DEFINED TO CICS"},
      {"CUST", "FILE NOT DEFINED TO CICS"},       // a prefix of defined names
      {"NOTINST", "FILE NOT DEFINED TO CICS"},    // in the table, not installed
      {" CUSTKSD", "FILE NOT DEFINED TO CICS"},   // the name as typed, leading blank and all
      {"AB*C", "FILE NOT DEFINED TO CICS"},       // not generic: '*' is not its last character
      {"ZZZZZZZZ", "FILE NOT DEFINED TO CICS"},   // beyond every definition
      {"CUSTESDS", "UNSUPPORTED FILE TYPE"},
  };
  for (const Case& c : cases) {
    start();
    enter(c.typed, aid::kPf1);
    EXPECT_EQ(message(), c.message) << c.typed;
    EXPECT_EQ(t_.attributeAt(4, 24), 'I') << c.typed;
    EXPECT_EQ(t_.line(4).substr(24, 8), padded(c.typed, 8)) << "the name stays for correction";
    EXPECT_EQ(t_.cursor(), 4 * 80 + 24);
    EXPECT_FALSE(standIns_.last()) << c.typed;
  }
}

// Defining the name again changes the table entry but not the installed file. The name thus passes
// the lookup and the type switch, and the file is refused only when fileFigures returns nothing.
TEST_F(MenuWithFiles, FiguresNoBufferCanHoldRefuseTheFile) {
  // The definition was installed sound; its entry now claims a key longer than any key
  // area of the programs.
  world_.define({.name = "CUSTKSDS", .keyPosition = 1, .keyLength = 300, .maxRecordLength = 400});
  start();
  enter("CUSTKSDS", aid::kPf1);
  EXPECT_EQ(message(), "UNSUPPORTED FILE DEFINITION");
  EXPECT_EQ(t_.attributeAt(4, 24), 'I');
  EXPECT_FALSE(standIns_.last());
}

TEST_F(MenuWithFiles, AStoredLayoutGoesToTheLayoutDisplayWithAFreshArea) {
  start();
  enter("NOLAYOUT", aid::kPf2);
  EXPECT_EQ(message(), "MAP NOT FOUND");
  EXPECT_EQ(t_.attributeAt(4, 24), 'I');

  // The refused NOLAYOUT is still in the field, and the trailing blank covers its eighth letter;
  // without it the field would read CUSTLAYT.
  enter("CUSTLAY ", aid::kPf2);
  const std::string area = enteredArea("RLENSB");
  // The layout step blanks the whole area before it fills in three fields, so all 2000 bytes are
  // compared and anything left over from earlier work would show.
  std::string expected(2000, ' ');
  // Writes the value without padding, so a value must be given at its field's full width.
  const auto put = [&expected](const bytes::Field& f, std::string_view v) { expected.replace(static_cast<std::size_t>(f.offset), v.size(), v); };
  put(SessionCommarea::kScreenTag, "RLMAP0  ");
  put(SessionCommarea::kSessionMode, "M");
  put(SessionCommarea::kLayoutName, "CUSTLAY ");
  EXPECT_EQ(area, expected);
}

// Only a '*' at the end asks for a list: a layout with one inside its name is opened by it.
TEST_F(MenuWithFiles, ALayoutNameWithAStarInsideIsOpenedByIt) {
  start();
  enter("A*B", aid::kPf2);
  EXPECT_EQ(field(enteredArea("RLENSB"), SessionCommarea::kLayoutName), "A*B     ");
}

TEST_F(MenuWithFiles, AMissingSelectionScreenIsReportedOnTheMenu) {
  online::testing::makeAbsent(ts_.server(), "RLENS1", ts_.workDirectory());
  start();
  enter("CUSTKSDS", aid::kPf1);
  EXPECT_EQ(message(), "PROGRAM RLENS1 NOT AVAILABLE");
  EXPECT_EQ(t_.cursor(), 4 * 80 + 24);
}

// The path step sets the flag to '*' before the transfer fails, and the area lives on to the next
// key. The file step must therefore write a blank for a file that is no path; setting the flag
// only for paths would send CUSTRRDS on marked as one.
TEST_F(MenuWithFiles, APathThatCouldNotBeShownLeavesNoMarkOnTheNextFile) {
  online::testing::makeAbsent(ts_.server(), "RLENS1", ts_.workDirectory());
  start();
  enter("CUSTPATH", aid::kPf1);
  EXPECT_EQ(message(), "PROGRAM RLENS1 NOT AVAILABLE");
  enter("CUSTRRDS", aid::kPf1);
  EXPECT_EQ(field(enteredArea("RLENSC"), SessionCommarea::kAlternateIndexFlag), " ");
}

}  // namespace
