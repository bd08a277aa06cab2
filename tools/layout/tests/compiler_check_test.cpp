// The stored positions and lengths of each fixture must be those the COBOL compiler gives
// the same description: a generated probe program prints every item's offset and length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/description_parser.h"
#include "layout_fixtures.h"
#include "stored_layout.h"

namespace {

namespace fs = std::filesystem;

struct ProbedItem {
  int sequenceNumber;
  std::string reference;  // the item as the probe names it, qualified and subscripted
  bool record;            // level 01 or 77: offsets are counted from it
};

struct Ancestor {
  int level;
  std::string name;
  int occurrence;  // subscript for a table, 0 when the item has no OCCURS
};

int levelOf(const std::string& level) { return level == "77" ? 1 : std::stoi(level); }

// Names each stored item the way COBOL refers to it: qualified by its named ancestors,
// subscripted by the occurrence a copy stands for (1 for the inner tables stored once).
std::vector<ProbedItem> probedItems(const std::vector<layout::test::StoredItem>& items) {
  std::vector<ProbedItem> probed;
  std::vector<Ancestor> path;
  std::set<std::string> tables;  // qualified names of items that carry OCCURS
  for (const auto& item : items) {
    const int level = levelOf(item.levelNumber);
    while (!path.empty() && path.back().level >= level) path.pop_back();
    std::string qualified = item.dataName;
    for (auto a = path.rbegin(); a != path.rend(); ++a) qualified += " OF " + a->name;
    if (item.occurrenceNumber == 1) tables.insert(qualified);
    const int occurrence = item.occurrenceNumber ? item.occurrenceNumber
                           : tables.count(qualified) ? 1 : 0;
    path.push_back({level, item.dataName, occurrence});
    if (item.dataName == "FILLER") continue;
    std::string reference = item.dataName;
    for (auto a = path.rbegin() + 1; a != path.rend(); ++a)
      if (a->name != "FILLER") reference += "\n               OF " + a->name;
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
    if (item.record) p << "           SET PROBE-BASE TO ADDRESS OF " << item.reference << "\n";
    p << "           SET PROBE-ITEM TO ADDRESS OF " << item.reference << "\n"
      << "           COMPUTE PROBE-OFFSET = PROBE-ITEM-N - PROBE-BASE-N + 1\n"
      << "           MOVE FUNCTION BYTE-LENGTH(" << item.reference << ")\n"
      << "               TO PROBE-LENGTH\n"
      << "           DISPLAY \"" << item.sequenceNumber << " \" PROBE-OFFSET \" \" PROBE-LENGTH\n";
  }
  p << "           STOP RUN.\n";
  return p.str();
}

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

// Compiles and runs the probe; the figures by sequence number.
std::map<int, Measured> compilerFigures(const std::string& fixture, const std::string& probe) {
  const fs::path dir = fs::path(RECLENS_BINARY_DIR) / "layout-probes" / fixture;
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(layout::test::fixturePath(fixture), dir / fixture);
  std::ofstream(dir / "probe.cbl") << probe;
  const std::string d = dir.string();
  const std::string compile = "cd '" + d + "' && cobc -std=ibm -x probe.cbl -o probe > cobc.log 2>&1";
  if (std::system(compile.c_str()) != 0) {
    ADD_FAILURE() << "cobc failed:\n" << readAll(dir / "cobc.log");
    return {};
  }
  if (std::system(("cd '" + d + "' && ./probe > probe.out").c_str()) != 0) {
    ADD_FAILURE() << "probe failed";
    return {};
  }
  std::map<int, Measured> figures;
  std::istringstream out(readAll(dir / "probe.out"));
  int sequence = 0;
  Measured m{};
  while (out >> sequence >> m.offset >> m.length) figures[sequence] = m;
  return figures;
}

bool hasStoredLength(const std::string& fieldType) {
  return fieldType == "CH" || fieldType == "ZN" || fieldType == "BI" || fieldType == "PD";
}

TEST(CompilerCheck, StoredPositionsAndLengthsAreTheCompilers) {
  ASSERT_EQ(std::system("cobc --version > /dev/null 2>&1"), 0)
      << "GnuCOBOL's cobc is needed (scripts/install-deps installs gnucobol3)";
  for (const char* fixture : {"custrec.cpy", "orders.cpy", "nesting.cpy"}) {
    SCOPED_TRACE(fixture);
    const auto parsed = layout::parseDescription(layout::test::fixtureLines(fixture));
    ASSERT_FALSE(parsed.failure) << *parsed.failure;
    const auto items = layout::test::storedItems(parsed.entries);
    const auto figures = compilerFigures(fixture, probeProgram(fixture, items));
    std::size_t probed = 0;
    for (const auto& item : items) {
      if (item.dataName == "FILLER") continue;
      ++probed;
      SCOPED_TRACE(std::to_string(item.sequenceNumber) + " " + item.dataName);
      const auto f = figures.find(item.sequenceNumber);
      ASSERT_NE(f, figures.end());
      EXPECT_EQ(item.startPosition, f->second.offset);
      if (hasStoredLength(item.fieldType)) {
        EXPECT_EQ(item.fieldLength, f->second.length);
      }
    }
    EXPECT_EQ(figures.size(), probed);
  }
}

}  // namespace
