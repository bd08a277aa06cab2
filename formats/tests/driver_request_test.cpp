/*
 * Pins the byte layout of the driver request area and the code that each kind of request earns.
 * The layout tests set the field tables against written-out offsets and widths, then store lengths
 * through bytes::Area and look at the raw bytes. The check test works from a table of Request
 * values: validate lays each one into a blank area of its own, runs validateFileRequest on it and
 * hands back the code. A row names just the fields that matter to it; the rest keep defaults with
 * which a keyed READ passes.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/driver_request.h"

namespace {

using formats::DriverCommarea;
using D = DriverCommarea;

TEST(DriverCommarea, HeaderAndRecordAreaCoverTheAreaOnce) {
  for (int length : {D::kControlLength, D::kGeneralLength}) {
    // recordArea depends on the area's length, so it cannot stand in the fixed header table and is
    // appended for each of the two sizes.
    std::vector<bytes::Field> fields(D::kHeaderFields.begin(), D::kHeaderFields.end());
    fields.push_back(D::recordArea(length));
    EXPECT_EQ(bytes::checkLayout(fields, length), "");
    // The layout check looks for overlaps and fields past the end; the sum rules out gaps. The
    // header fields add up to 200, so the control-file area gives 200 + 1800 = 2000.
    int covered = 0;
    for (const bytes::Field& f : fields) covered += f.width;
    EXPECT_EQ(covered, length);
  }
  EXPECT_EQ(D::recordArea(D::kControlLength).width, 1800);
  EXPECT_EQ(D::recordArea(D::kGeneralLength).width, 8200);
  struct Case { bytes::Field field; int offset; int width; };
  // Offsets are spelled out because the coverage test alone would still pass if two neighbours of
  // equal width, such as genericFlag and comparison, changed places. Callers fill the area by
  // position, so such a swap would break them.
  const Case cases[] = {
      {D::kRecordId, 0, 50},      {D::kFileName, 50, 8},      {D::kCommand, 58, 8},
      {D::kRecordLength, 66, 2},  {D::kKeyLength, 68, 2},     {D::kGenericFlag, 70, 1},
      {D::kComparison, 71, 1},    {D::kAccessType, 72, 1},    {D::kUpdateFlag, 73, 1},
      {D::kDeleteByKey, 75, 1},   {D::kReturnCode, 116, 2},   {D::kMessageText, 118, 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.field.offset, c.offset) << c.field.name;
    EXPECT_EQ(c.field.width, c.width) << c.field.name;
  }
}

TEST(DriverCommarea, LengthsAreBigEndianSigned16) {
  std::string area(D::kControlLength, ' ');
  // The Area works on the string's own bytes, so what setNumber stores shows up in substr, and
  // bytes put into the string are what number reads.
  const bytes::Area a(area);
  ASSERT_TRUE(a.setNumber(D::kRecordLength, 150));
  // 150 is X'0096', so the zero byte comes first.
  EXPECT_EQ(area.substr(66, 2), std::string("\x00\x96", 2));
  // X'FFFE' would be 65534 unsigned; read as signed 16-bit it is -2, which lets the checks see a
  // negative length.
  area[68] = '\xFF';
  area[69] = '\xFE';
  EXPECT_EQ(a.number(D::kKeyLength), -2);
  // The bytes set at 68 and 69 must leave the neighbouring length at 66 as it was.
  EXPECT_EQ(a.number(D::kRecordLength), 150);
}

// One request: every field blank (as callers leave them) but those named.
struct Request {
  // The table names members with designated initializers, which must follow the order of
  // declaration here; moving a member breaks rows that use it.
  std::string_view command;
  int recordLength = 150;  // -1000: leave the blanks the caller's clearing left
  int keyLength = 25;
  char generic = ' ', comparison = 'E', access = ' ', update = ' ', deleteByKey = ' ';
  // Sets the width of recordArea and with it the longest WRITE: 8200 bytes pass in the 8400-byte
  // area, where the 2000-byte one stops at 1800.
  int areaLength = D::kControlLength;
};

// Uses EXPECT rather than ASSERT throughout, so one bad row does not keep the later rows from
// running.
std::string validate(const Request& r) {
  std::string area(static_cast<std::size_t>(r.areaLength), ' ');
  const bytes::Area a(area);
  a.setText(D::kCommand, r.command);
  // Left alone, the field holds two blanks, in ASCII X'2020' or 8224. That is a positive length,
  // so a WRITE fails for exceeding 1800, not for being zero or less.
  if (r.recordLength != -1000) {
    EXPECT_TRUE(a.setNumber(D::kRecordLength, r.recordLength));
  }
  EXPECT_TRUE(a.setNumber(D::kKeyLength, r.keyLength));
  a.setText(D::kGenericFlag, std::string(1, r.generic));
  a.setText(D::kComparison, std::string(1, r.comparison));
  a.setText(D::kAccessType, std::string(1, r.access));
  a.setText(D::kUpdateFlag, std::string(1, r.update));
  a.setText(D::kDeleteByKey, std::string(1, r.deleteByKey));
  // Copied into a string of its own, so the result stays valid after the local area is gone.
  const std::string code(formats::validateFileRequest(a));
  // A caller outside the server sees only the area, so the code stored there must match the one
  // returned.
  EXPECT_EQ(a.text(D::kReturnCode), code);
  return code;
}

// Rows with two faults fix the order of the checks: record length 0 together with access 'X' must
// give "81", not "90". Rows with a fault that still expect "00" fix which commands skip a check.
TEST(ValidateFileRequest, ChecksInOrderFirstFailureWins) {
  struct Case { const char* what; Request request; const char* code; };
  const Case cases[] = {
      {"plain read", {.command = "READ"}, "00"},
      {"every command name passes", {.command = "UNLOCK"}, "00"},
      // 1: the command name, as eight characters in exact case
      {"lower case", {.command = "read"}, "80"},
      {"not blank-padded", {.command = std::string_view("READ\0\0\0\0", 8)}, "80"},
      {"seven letters of READNEXT", {.command = "READNEX"}, "80"},
      {"blank command", {.command = ""}, "80"},
      // 2: record length above zero, and for a write within the record area
      {"read of length 0", {.command = "READ", .recordLength = 0}, "81"},
      {"readprev negative", {.command = "READPREV", .recordLength = -5}, "81"},
      {"rewrite past the area", {.command = "REWRITE", .recordLength = 1801}, "81"},
      {"write filling the area", {.command = "WRITE", .recordLength = 1800}, "00"},
      {"write with blank length is past the area", {.command = "WRITE", .recordLength = -1000}, "81"},
      {"general area write of 8200", {.command = "WRITE", .recordLength = 8200,
                                      .areaLength = D::kGeneralLength}, "00"},
      {"general area write of 8201", {.command = "WRITE", .recordLength = 8201,
                                      .areaLength = D::kGeneralLength}, "81"},
      {"read longer than the area is cut, not refused", {.command = "READ", .recordLength = 5000}, "00"},
      {"startbr has no record length", {.command = "STARTBR", .recordLength = 0, .comparison = 'G'}, "00"},
      // 3: access type
      {"read access X with fine lengths", {.command = "READ", .access = 'X'}, "90"},
      {"access X after a bad length", {.command = "READ", .recordLength = 0, .access = 'X'}, "81"},
      {"rewrite is not checked for access", {.command = "REWRITE", .access = 'X'}, "00"},
      // 4: key length above zero and within recordId, for key access
      {"read key length 0", {.command = "READ", .keyLength = 0}, "82"},
      {"startbr key length negative", {.command = "STARTBR", .keyLength = -1}, "82"},
      {"key length past recordId", {.command = "READ", .keyLength = 51, .generic = 'Y'}, "82"},
      {"key length filling recordId", {.command = "READ", .keyLength = 50}, "00"},
      {"rrn access has no key length", {.command = "READ", .keyLength = 0, .access = 'R'}, "00"},
      {"rewrite is not checked for key length", {.command = "REWRITE", .keyLength = 0}, "00"},
      // 5: generic flag on positioning commands
      {"read generic X", {.command = "READ", .generic = 'X'}, "91"},
      {"resetbr generic X", {.command = "RESETBR", .generic = 'X'}, "91"},
      {"readnext is not checked for generic", {.command = "READNEXT", .generic = 'X'}, "00"},
      // 6: comparison, by key or by relative record
      {"read comparison Z", {.command = "READ", .comparison = 'Z'}, "92"},
      {"rrn startbr comparison Z", {.command = "STARTBR", .comparison = 'Z', .access = 'R'}, "92"},
      {"rba read comparison Z passes", {.command = "READ", .comparison = 'Z', .access = 'B'}, "00"},
      {"generic X before comparison Z", {.command = "READ", .generic = 'X', .comparison = 'Z'}, "91"},
      // 7: update flag on READ
      {"read update X", {.command = "READ", .update = 'X'}, "93"},
      {"read update Y", {.command = "READ", .update = 'Y'}, "00"},
      // 8 and 9: DELETE
      {"generic delete", {.command = "DELETE", .generic = 'Y', .deleteByKey = 'Y'}, "91"},
      {"generic delete before delete flag", {.command = "DELETE", .generic = 'Y', .deleteByKey = 'X'}, "91"},
      {"delete flag X", {.command = "DELETE", .deleteByKey = 'X'}, "95"},
      {"delete by key", {.command = "DELETE", .keyLength = 0, .deleteByKey = 'Y'}, "00"},
      {"endbr is checked for its name only", {.command = "ENDBR", .recordLength = 0, .keyLength = 0,
                                              .generic = 'X', .comparison = 'X', .access = 'X'}, "00"},
  };
  for (const Case& c : cases) EXPECT_EQ(validate(c.request), c.code) << c.what;
}

}  // namespace
