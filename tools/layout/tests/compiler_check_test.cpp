// The stored positions and lengths of each fixture must be those the COBOL compiler gives
// the same description: a generated probe program prints every item's offset and length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/description_parser.h"
#include "layout_fixtures.h"
#include "stored_layout.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStoredNameWidth = 30;

// One item the probe measures. The sequence number travels through the probe's output and is what
// ties a printed figure back to the stored item.
struct ProbedItem {
  int sequenceNumber;
  std::string reference;  // the item as the probe names it, qualified and subscripted
  bool record;            // level 01 or 77: offsets are counted from it
};

// One entry of the path from a record down to the current item; levels rise strictly from the
// first entry to the last.
struct Ancestor {
  int level;
  std::string name;
  int occurrence;  // subscript for a table, 0 when the item has no OCCURS
};

// A level 77 item counts as level 1, so it closes every open group and is measured from its own
// start, not from the record before it.
int levelOf(const std::string& level) { return level == "77" ? 1 : std::stoi(level); }

// Names each stored item the way COBOL refers to it: qualified by its named ancestors,
// subscripted by the occurrence a copy stands for (1 for the inner tables stored once).
std::vector<ProbedItem> probedItems(const std::vector<layout::test::StoredItem>& items) {
  std::vector<ProbedItem> probed;
  // Works as a stack: an item first removes the entries of its own level or deeper, so what is
  // left are the groups that contain it. After a 05 and its 10, the next 05 removes both and keeps
  // the 01.
  std::vector<Ancestor> path;
  std::set<std::string> tables;  // qualified names of items that carry OCCURS
  for (const auto& item : items) {
    const int level = levelOf(item.levelNumber);
    while (!path.empty() && path.back().level >= level) path.pop_back();
    // This name is only a key for the tables set. It keeps FILLER ancestors and leaves out
    // occurrences, so an inner table has the same key in whichever copy of the outer table it is
    // met.
    std::string qualified = item.dataName;
    for (auto a = path.rbegin(); a != path.rend(); ++a) qualified += " OF " + a->name;
    // Occurrence 1 marks the name as a table. The items must come in stored order, because a later
    // item of that name may carry no occurrence number and is then recognised only through this
    // set.
    if (item.occurrenceNumber == 1) tables.insert(qualified);
    // The item's own number is used if it has one. Otherwise a known table gets subscript 1, since
    // COBOL does not accept a reference to a table element that lacks a subscript; 0 means that no
    // subscript is written for this level.
    const int occurrence = item.occurrenceNumber ? item.occurrenceNumber
                           : tables.count(qualified) ? 1 : 0;
    // Pushed before FILLER is skipped: a FILLER group cannot be named in the probe, but its level
    // still shapes the path and its occurrence still has to appear among the subscripts of the
    // items below it.
    path.push_back({level, item.dataName, occurrence});
    if (item.dataName == "FILLER") continue;
    std::string reference = item.dataName;
    // The search for qualifiers starts one past the end because the last entry is the item itself.
    // Each qualifier goes on a line of its own, so that a deeply nested name does not run past
    // column 72, where fixed-format source is cut off.
    for (auto a = path.rbegin() + 1; a != path.rend(); ++a)
      if (a->name != "FILLER") reference += "\n               OF " + a->name;
    // Subscripts run from the outermost table inwards, as COBOL expects, and include the item's
    // own. An item in occurrence 2 of one table and occurrence 1 of a table inside it ends in (2,
    // 1).
    std::string subscripts;
    for (const Ancestor& a : path)
      if (a.occurrence) subscripts += (subscripts.empty() ? "" : ", ") + std::to_string(a.occurrence);
    if (!subscripts.empty()) reference += "\n               (" + subscripts + ")";
    probed.push_back({item.sequenceNumber, reference, level == 1});
  }
  return probed;
}

std::string probeProgram(const std::string& copybook,
                         const std::vector<layout::test::StoredItem>& items) {
  std::ostringstream p;
  // Pointers cannot be subtracted directly, so each is redefined as a native binary number of 8
  // bytes, which relies on 8-byte addresses. The description comes in through COPY, so the
  // compiler reads the very text the parser was given. Offsets and lengths have five digits,
  // enough for 99999.
  p << "       IDENTIFICATION DIVISION.\n"
       "       PROGRAM-ID. PROBE.\n"
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       COPY \"" << copybook << "\".\n"
       "       01  PROBE-BASE USAGE POINTER.\n"
       "       01  PROBE-BASE-N REDEFINES PROBE-BASE PIC S9(18) COMP-5.\n"
       "       01  PROBE-ITEM USAGE POINTER.\n"
       "       01  PROBE-ITEM-N REDEFINES PROBE-ITEM PIC S9(18) COMP-5.\n"
       "       01  PROBE-OFFSET PIC 9(5).\n"
       "       01  PROBE-LENGTH PIC 9(5).\n"
       "       PROCEDURE DIVISION.\n";
  for (const ProbedItem& item : probedItems(items)) {
    // The base stays in force until the next level 01 or 77, so the items of a record must follow
    // it directly. Leaving the base at an earlier record would shift each offset by the distance
    // between the two.
    if (item.record) p << "           SET PROBE-BASE TO ADDRESS OF " << item.reference << "\n";
    // Adding 1 turns a distance into a position counted from 1: an item 8 bytes after its record's
    // start is shown at 9. The line displayed has three numbers, such as "4 00009 00004", for
    // sequence number, position and length.
    p << "           SET PROBE-ITEM TO ADDRESS OF " << item.reference << "\n"
      << "           COMPUTE PROBE-OFFSET = PROBE-ITEM-N - PROBE-BASE-N + 1\n"
      << "           MOVE FUNCTION BYTE-LENGTH(" << item.reference << ")\n"
      << "               TO PROBE-LENGTH\n"
      << "           DISPLAY \"" << item.sequenceNumber << " \" PROBE-OFFSET \" \" PROBE-LENGTH\n";
  }
  p << "           STOP RUN.\n";
  return p.str();
}

// A file that cannot be opened reads as empty text, so a missing compiler log still lets the
// failure be reported.
std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Measured {
  int offset;
  int length;
};

struct CompilerView {
  std::map<int, Measured> figures;  // by sequence number
  std::vector<std::string> items;   // the description's items, see describedItems()
};

// An item as "level name", with " GROUP" for a group: the stored layout and the compiler's
// list of symbols are compared in this form.
std::string itemLine(const std::string& level, const std::string& name, bool group) {
  return level + " " + name.substr(0, kStoredNameWidth) + (group ? " GROUP" : "");
}

// The items of the description in the compiler's list of symbols, up to the probe's own.
// Condition names and renames take no storage of their own, and a table without
// occurrences takes no bytes: none of them is a stored item.
std::vector<std::string> describedItems(const std::string& listing) {
  // SIZE(5) TYPE(15) LVL(2), then the name and the picture with its clauses.
  static const std::regex kSymbol(R"(^[0-9 ]{5} (.{15})([0-9]{2}) +([^ ,]+)[ ,]*(.*)$)");
  static const std::regex kNoOccurrences(R"((^|, )OCCURS 0(,|$))");
  std::vector<std::string> items;
  int skippedBelow = 0;  // level of a table without occurrences whose items are skipped
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, kSymbol)) continue;
    const std::string type = m[1], level = m[2], name = m[3], clauses = m[4];
    if (name == "PROBE-BASE") break;
    const int rank = levelOf(level);
    if (skippedBelow && rank > skippedBelow) continue;
    skippedBelow = 0;
    if (level == "66" || level == "88") continue;
    if (std::regex_search(clauses, kNoOccurrences)) {
      skippedBelow = rank;
      continue;
    }
    items.push_back(itemLine(level, name, type.starts_with("GROUP")));
  }
  return items;
}

// The stored items, each once: the copies of a table's further occurrences left out.
std::vector<std::string> storedOnce(const std::vector<layout::test::StoredItem>& stored) {
  std::vector<std::string> items;
  int copyBelow = 0;  // level of the copy whose items are skipped
  for (const auto& item : stored) {
    const int rank = levelOf(item.levelNumber);
    if (copyBelow && rank > copyBelow) continue;
    copyBelow = 0;
    if (item.occurrenceNumber > 1) {
      copyBelow = rank;
      continue;
    }
    items.push_back(itemLine(item.levelNumber, item.dataName, item.fieldType == "GP"));
  }
  return items;
}

// Compiles the probe with its list of symbols and runs it.
CompilerView compilerView(const std::string& name, const std::string& copybook,
                          const std::string& probe) {
  const fs::path dir = fs::path(RECLENS_BINARY_DIR) / "layout-probes" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << copybook;
  std::ofstream(dir / "probe.cbl") << probe;
  const std::string d = dir.string();
  const std::string compile = "cd '" + d +
                              "' && cobc -std=ibm -x probe.cbl -o probe -t probe.lst -ftsymbols "
                              "-fno-tsource > cobc.log 2>&1";
  if (std::system(compile.c_str()) != 0) {
    ADD_FAILURE() << "cobc failed:\n" << readAll(dir / "cobc.log");
    return {};
  }
  if (std::system(("cd '" + d + "' && ./probe > probe.out").c_str()) != 0) {
    ADD_FAILURE() << "probe failed";
    return {};
  }
  CompilerView view;
  std::istringstream out(readAll(dir / "probe.out"));
  int sequence = 0;
  Measured m{};
  while (out >> sequence >> m.offset >> m.length) view.figures[sequence] = m;
  view.items = describedItems(readAll(dir / "probe.lst"));
  return view;
}

// Every item of the description stored once, and where the compiler puts it, as long as
// the compiler makes it.
void checkAgainstTheCompiler(const std::string& name, const std::string& copybook) {
  SCOPED_TRACE(name);
  std::vector<std::string> lines;
  std::istringstream in(copybook);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const auto parsed = layout::parseDescription(lines);
  ASSERT_FALSE(parsed.failure) << *parsed.failure;
  const auto items = layout::test::storedItems(parsed.entries);
  const CompilerView view = compilerView(name, copybook, probeProgram(name, items));
  // Every item of the description is stored, as a group or not as the compiler sees it,
  // and nothing else.
  EXPECT_EQ(storedOnce(items), view.items);
  const auto& figures = view.figures;
  std::size_t probed = 0;
  for (const auto& item : items) {
    if (item.dataName == "FILLER") continue;
    ++probed;
    SCOPED_TRACE(std::to_string(item.sequenceNumber) + " " + item.dataName);
    const auto f = figures.find(item.sequenceNumber);
    ASSERT_NE(f, figures.end());
    EXPECT_EQ(item.startPosition, f->second.offset);
    if (item.fieldType != "GP") {
      EXPECT_EQ(item.fieldLength, f->second.length);
    }
  }
  EXPECT_EQ(figures.size(), probed);
}

std::string lines(const std::vector<std::string>& text) {
  std::string joined;
  for (const std::string& line : text) joined += line + "\n";
  return joined;
}

// A line whose text (from column 8) fills columns 8 to 72, then an identification area.
std::string upToColumn72(const std::string& text, const std::string& identification) {
  // Seven blanks stand for the sequence area and the indicator column. The gap is put before the
  // last PIC, so the closing period lands in column 72: a line of 42 columns gets 30 blanks. The
  // text must contain PIC and have at most 65 characters, or the insertion throws. The
  // identification is added last, so a PIC inside it is not the one found.
  std::string line = "       " + text;
  const std::size_t clause = line.rfind("PIC");
  line.insert(clause, 72 - line.size(), ' ');
  return line + identification;
}

class CompilerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so a machine without the compiler
    // reports a failed test and not a pass.
    ASSERT_EQ(std::system("cobc --version > /dev/null 2>&1"), 0)
        << "GnuCOBOL's cobc is needed (scripts/install-deps installs gnucobol3)";
  }
};

TEST_F(CompilerCheck, FixturesAreStoredWhereTheCompilerPutsThem) {
  for (const char* fixture : {"custrec.cpy", "orders.cpy", "nesting.cpy"})
    checkAgainstTheCompiler(fixture, layout::test::fixtureText(fixture));
}

// One small description for each way of writing an entry the compiler reads.
TEST_F(CompilerCheck, EachRuleOfReadingIsTheCompilers) {
  struct Copybook {
    const char* name;
    std::string text;
  };
  const Copybook copybooks[] = {
      {"identification.cpy",
       lines({"       01  PAYREC.",
              upToColumn72("    05 PAY-NAME            PIC X(10).", "PAYREC01"),
              upToColumn72("    05 PAY-CODE            PIC 9(3).", "PAYREC02 05 NOT-READ PIC X."),
              upToColumn72("    05 PAY-RATE            PIC 9(3)V99.", "COMP-3 PIC X."),
              "           05  PAY-END   PIC X."})},
      {"comments.cpy",
       lines({"       01  CREC.", "           05  C-AMOUNT    PIC S9(5)",
              "      *        COMP-3 WOULD MAKE IT SHORT", "      /",
              "      D        COMP-3", "                           VALUE ZERO.",
              "           05  C-NEXT      PIC X(2)."})},
      {"usages.cpy",
       lines({"       01  UREC.", "           05  U-1  PICTURE IS S9(4) BINARY.",
              "           05  U-2  PIC 9(3) COMP-5.", "           05  U-3  PIC S9(12) COMPUTATIONAL-5.",
              "           05  U-4  PIC S9(7)V99 PACKED-DECIMAL.",
              "           05  U-5  PIC 9(9) USAGE IS COMP-4.", "           05  U-6  PIC X USAGE DISPLAY.",
              "           05  U-7  PIC S9(3) USAGE COMPUTATIONAL-3.",
              "           05  U-8  PIC 9(18) USAGE BINARY.", "           05  U-9  PIC S99 COMP-5.",
              "           05  U-10 PIC X."})},
      {"case.cpy",
       lines({"       1 lrec.", "         5 l-a pic x(3). 5 l-b Pic S9(4) Comp. 5 l-c pic 9.",
              "         5 L-Grp Usage Is Comp-3.", "           10 l-g1 pic s9(5).",
              "           10 l-g2 pic 9(2).", "         5 l-end PIC x."})},
      {"tabs.cpy",
       "       01  TREC.\n\t05 T-A PIC X(3).\n  \t  05 T-B\tPIC 9(4)\tCOMP.\n      \t05 T-C PIC X.\n"
       "  \t" + std::string("05 T-D").append(49, ' ') + "PIC X(3).TREC0001\n\t   05 T-E PIC X.\n"},
      {"forms.cpy",
       lines({"       01  FREC.", "           05  F-1  PIC X.", "           05  F-2  COMP-1.",
              "           05  F-3  USAGE COMP-2.", "           05  F-4  PIC S9(5) SIGN LEADING SEPARATE.",
              "           05  F-5  PIC S9(3) SIGN IS TRAILING SEPARATE CHARACTER.",
              "           05  F-6  PIC S9(3)PP.", "           05  F-7  PIC 9(3)PP COMP.",
              "           05  F-9  PIC S9(4) SIGN IS LEADING.",
              "           05  F-8  PIC X."})},
      {"sync.cpy",
       lines({"       01  SREC.", "           05  S-A   PIC X.", "           05  S-B   PIC S9(4) COMP SYNC.",
              "           05  S-C   PIC X.", "           05  S-D   PIC S9(9) BINARY SYNCHRONIZED.",
              "           05  S-E   PIC X.", "           05  S-F   PIC S9(18) COMP-5 SYNC.",
              "           05  S-G   COMP-2 SYNC.", "           05  S-H   PIC X(2) SYNC.",
              "           05  S-T OCCURS 3.", "               10  S-T1  PIC X.",
              "               10  S-T2  PIC S9(9) COMP SYNC.", "               10  S-T3  PIC X(2).",
              "           05  S-N.", "               10  S-N1.",
              "                   15  S-N2  PIC S9(9) COMP SYNC.", "               10  S-N3  PIC X.",
              "           05  S-R REDEFINES S-N.", "               10  S-R1  PIC X.",
              "               10  S-R2  PIC S9(4) COMP SYNC.",
              "           05  S-U   PIC S9(4) COMP SYNC OCCURS 3.", "           05  S-Z   PIC X."})},
      // Slack before a table's last item makes its occurrence a multiple of the boundary
      // met in the group laid out last.
      {"sync-tables.cpy",
       lines({"       01  QREC.", "           05  Q-A  PIC X.", "           05  Q-T OCCURS 2.",
              "               10  Q-T1  PIC S9(9) COMP SYNC.", "               10  Q-G.",
              "                   15  Q-G1  PIC X(3).", "           05  Q-U OCCURS 2.",
              "               10  Q-U1.", "                   15  Q-U2  PIC X.",
              "               10  Q-U3  PIC S9(4) COMP SYNC.", "               10  Q-U4  PIC X.",
              "           05  Q-V OCCURS 3.", "               10  Q-V1  PIC X.",
              "               10  Q-V2  OCCURS 2.", "                   15  Q-V3  PIC X.",
              "                   15  Q-V4  PIC S9(18) COMP SYNC.",
              "               10  Q-V5  PIC X.", "           05  Q-Z  PIC X.",
              "       01  QREC2 REDEFINES QREC.", "           05  Q2-A  PIC X(3).",
              "           05  Q2-B  PIC S9(9) COMP SYNC.", "       77  Q-77  PIC S9(4) COMP SYNC."})},
      {"edited.cpy",
       lines({"       01  EREC.", "           05  E-1  PIC Z(4)9.", "           05  E-2  PIC A(3).",
              "           05  E-3  PIC -(5)9.99.", "           05  E-4  PIC $$,$$9.99CR.",
              "           05  E-5  PIC XXBXX/X0.", "           05  E-6  PIC ***,**9.99DB.",
              "           05  E-8  PIC 9(3) BLANK WHEN ZERO.",
              "           05  E-9  PIC X."})},
      {"depending.cpy",
       lines({"       01  DREC.", "           05  D-N  PIC 9.",
              "           05  D-T  OCCURS 1 TO 4 TIMES DEPENDING ON D-N",
              "                    INDEXED BY D-X.", "               10  D-T1  PIC X(2).",
              "               10  D-T2  PIC S9(3) COMP-3."})},
      {"continued.cpy",
       lines({"       01  KREC.", "           05  K-A  PIC X(20) VALUE 'A LITERAL THAT GOES ON PAST",
              "      -    ' THE LINE. 05 NOT-AN-ENTRY PIC X.'.", "           05  K-B  PIC XX",
              "      -    X.", "           05  K-C  PIC X. 05 K-D PIC 9(2). *> 05 K-NOT PIC X.",
              "           05  K-E  PIC X."})},
      // A separator at the end of a line belongs to the word a continuation line goes on
      // with: a value 1.5 continued after its point, in each way of ending the entry. A
      // continuation line without text hands the word on to the next line with text.
      {"continued-words.cpy",
       lines({"       01  NREC.", "           05  N-A  VALUE 1.", "      -        5 PIC 9V9.",
              "           05  N-B  PIC 9V9 VALUE 1.", "      -        5.",
              "           05  N-C  PIC 9V9 VALUE 1.", "      -        5 .",
              "           05  N-D  PIC 9V99 VALUE 1.", "      -        55.",
              "           05  N-E  PIC ZZ,", "      *        A COMMENT LINE BETWEEN", "",
              "      -        ZZ9.", "           05  N-F  PIC 9.", "      -        99.",
              "           05  N-G  PIC X", "      -", "      *        A COMMENT LINE BETWEEN",
              "                    (3).", "           05  N-H  VALUE 1.5 ", "",
              "      -        PIC 9V9.", "           05  N-I  VALUE 1.5PIC 9V9.",
              "               88  N-I1 VALUE 0.5", "      -        1.5 1.5THRU 2.",
              "           05  N-J  PIC 9.99CR.", "           05  N-Z  PIC X."})},
      // A table without occurrences takes no bytes, and is not stored.
      {"occurs-zero.cpy",
       lines({"       01  ZREC.", "           05  Z-A  PIC X(3) OCCURS 0.",
              "           05  Z-R  REDEFINES Z-A PIC X(2).", "           05  Z-B  PIC X.",
              "           05  Z-H  REDEFINES Z-B PIC X(5) OCCURS 0.",
              "           05  Z-S  REDEFINES Z-H PIC X(2).",
              "           05  Z-G  OCCURS 0 TIMES.", "               10  Z-G1  PIC X(2).",
              "           05  Z-T  OCCURS 2.", "               10  Z-T1  PIC X(4) OCCURS 0.",
              "               10  Z-T2  PIC X.", "           05  Z-C  PIC X."})},
      {"redefined-again.cpy",
       lines({"       01  RREC.", "           05  R-A  PIC X(4).",
              "           05  R-B  REDEFINES R-A PIC X(2).",
              "           05  R-C  REDEFINES R-B PIC X(6).", "           05  R-D  PIC X."})},
      {"condition-names.cpy",
       lines({"       01  CNREC.", "           05  CN-N  PIC S9(3).",
              "               88  CN-1  VALUES ARE 1 THRU 5, 7 THROUGH 9 -3 +4 .5 ZERO",
              "                   WHEN SET TO FALSE IS 100.", "           05  CN-A  PIC X(3).",
              "               88  CN-2  VALUE 'A' & 'B' X'41' SPACES HIGH-VALUE",
              "                   ALL 'Z' \"Q\" NULL.",
              "               88  CN-3  VALUE 'A,B','C';'D' ,'E'.",
              "           05  CN-M  PIC S9V9.",
              "               88  CN-4  VALUE 1,5;7 ,9 1.5,2 +1,-2 ZERO,1 1,",
              "      -            5.",
              "       66  CN-R  RENAMES CN-N OF CNREC THRU CN-A.", "       77  CN-Z  PIC X."})},
      {"joined-literal.cpy",
       lines({"       01  JREC.", "           05  J-A  PIC X(5) VALUE 'AB' & 'C.D'.",
              "           05  J-B  PIC X(4) VALUE 'AB' &", "                    'CD'.",
              "           05  J-C  PIC X(4) VALUE IS 'A'&'BC'.",
              "           05  J-D  VALUE 'AB' &", "      *        A COMMENT LINE BETWEEN",
              "      -        'C.D' PIC X(6).", "           05  J-E  PIC X(2) VALUE'AB'.",
              "           05  J-F  VALUE 'AB'PIC X(2).", "           05  J-G  PIC X(2) VALUE 'A'& 'B'.",
              "               88  J-G1 VALUE", "      -        'A','B'.", "           05  J-Z  PIC X."})},
  };
  for (const Copybook& c : copybooks) checkAgainstTheCompiler(c.name, c.text);
}

// A description the compiler refuses is refused, at the line the compiler names.
TEST_F(CompilerCheck, WhatTheCompilerRefusesIsRefusedAtItsLine) {
  struct Case {
    std::vector<std::string> entries;  // after the record's first item, from line 3 on
    int line;
  };
  const Case cases[] = {
      {{"05  B-1  PIC S9(19) COMP."}, 3},
      {{"05  B-2  PIC 9(19) BINARY."}, 3},
      {{"05  B-3  PIC S9(19) COMP-4."}, 3},
      {{"05  B-4  PIC S9(19) COMP-5."}, 3},
      {{"05  B-5  PIC 9(10)V9(9) COMPUTATIONAL."}, 3},
      {{"05  B-6  PIC V9(19) COMP."}, 3},
      {{"05  N-1  PIC 9(39)."}, 3},
      {{"05  N-2  PIC S9(20)V9(19) COMP-3."}, 3},
      {{"05  N-3  PIC 9(36)PPP."}, 3},
      {{"    88  B-ON  VALUE 'Y'", "05  B-7  PIC X."}, 4},
      {{"66  B-R  RENAMES B-0", "01  B-REC2.", "    05  B-8  PIC X."}, 4},
      {{"78  B-K  VALUE 3 + 4", "01  B-REC3.", "    05  B-9  PIC X."}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.front());
    std::vector<std::string> text = {"       01  BREC.", "           05  B-0  PIC X."};
    for (const std::string& entry : c.entries)
      text.push_back(std::string(entry.starts_with("05") || entry.starts_with(" ") ? 11 : 7, ' ') +
                     entry);
    const fs::path dir = fs::path(RECLENS_BINARY_DIR) / "layout-probes" / "refused";
    fs::create_directories(dir);
    std::ofstream(dir / "refused.cpy") << lines(text);
    std::ofstream(dir / "probe.cbl") << "       IDENTIFICATION DIVISION.\n"
                                        "       PROGRAM-ID. PROBE.\n"
                                        "       DATA DIVISION.\n"
                                        "       WORKING-STORAGE SECTION.\n"
                                        "       COPY \"refused.cpy\".\n";
    const std::string compile = "cd '" + dir.string() +
                                "' && cobc -std=ibm -fsyntax-only probe.cbl > cobc.log 2>&1";
    const std::string at = "line " + std::to_string(c.line) + ": ";
    EXPECT_NE(std::system(compile.c_str()), 0);
    EXPECT_NE(readAll(dir / "cobc.log").find("refused.cpy:" + std::to_string(c.line) + ": error:"),
              std::string::npos)
        << readAll(dir / "cobc.log");
    const auto parsed = layout::parseDescription(text);
    EXPECT_TRUE(parsed.failure && parsed.failure->starts_with(at))
        << parsed.failure.value_or("stored");
  }
}

}  // namespace
