/*
 * Checks the fixed-width text of layout records, character by character. One test parses a small
 * description and compares the record of each resulting entry with one assembled by hand, which
 * ties parsing, positions and formatting together. The other builds a service record directly and
 * checks its key and its count.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/control_file.h"
#include "layout/description_parser.h"
#include "layout/layout_records.h"
#include "layout_fixtures.h"

namespace {

using layout::test::described;

// Fills with blanks on the right; text longer than the width would be cut.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The record by its fields: key, level, gap, name, redefines and sign flags, occurrence,
// type, length, start, decimals, integer digits, name length, picture, usage, redefined.
std::string fieldRecord(int sequence, const char* level, const char* name, const char* flags,
                        const char* occurrence, const char* type, const char* length,
                        const char* start, const char* decimals, const char* integers,
                        const char* nameLength, const char* picture, const char* usage,
                        const char* redefined) {
  // The pieces add up to 150 characters. The four fixed zeros make a five-digit sequence number
  // only for 1 to 9, and the numeric arguments must arrive already zero-filled.
  return "CUST    10" + std::string("0000") + std::to_string(sequence) + std::string(10, ' ') +
         level + " " + padded(name, 30) + flags + occurrence + type + length + start + decimals +
         integers + nameLength + padded(picture, 11) + padded(usage, 6) + redefined +
         std::string(39, ' ');
}

// U redefines AMOUNT, so it starts at 1 again and its last figure, 00002, is AMOUNT's sequence
// number. T follows AMOUNT's five bytes, at 6, and its two occurrences become separate records at
// 6 and 10, leaving E at 14.
TEST(LayoutRecords, FieldRecordsCarryEveryFigureOfTheItem) {
  const auto parsed = layout::parseDescription(described(
      {"01 CUSTOMER-REC.", "   05 AMOUNT PIC S9(7)V99 COMP-3.",
       "   05 U REDEFINES AMOUNT PIC 9(4) COMP.", "   05 T PIC X(4) OCCURS 2.",
       "   05 E PIC Z9."}));
  ASSERT_FALSE(parsed.failure);
  const std::string expected[] = {
      fieldRecord(1, "01", "CUSTOMER-REC", "  ", "00000", "GP", "00000", "00001", "00000",
                  "00000", "12", "", "", "00000"),
      fieldRecord(2, "05", "AMOUNT", " Y", "00000", "PD", "00005", "00001", "00002", "00007",
                  "06", "S9(7)V9(2)", "COMP-3", "00000"),
      fieldRecord(3, "05", "U", "YN", "00000", "BI", "00002", "00001", "00000", "00004", "01",
                  "9(4)", "COMP", "00002"),
      fieldRecord(4, "05", "T", "  ", "00001", "CH", "00004", "00006", "00000", "00000", "01",
                  "X(4)", "", "00000"),
      fieldRecord(5, "05", "T", "  ", "00002", "CH", "00004", "00010", "00000", "00000", "01",
                  "X(4)", "", "00000"),
      // An edited picture: the characters it holds.
      fieldRecord(6, "05", "E", "  ", "00000", "CH", "00002", "00014", "00000", "00000", "01",
                  "X(2)", "", "00000"),
  };
  // Stops the test on a differing count, since the loop indexes expected by the parsed entries.
  ASSERT_EQ(parsed.entries.size(), std::size(expected));
  for (std::size_t i = 0; i < parsed.entries.size(); ++i)
    EXPECT_EQ(layout::layoutFieldRecord("CUST", parsed.entries[i]), expected[i]) << i;
}

TEST(LayoutRecords, ServiceRecordCountsTheFieldRecords) {
  const std::string record = layout::layoutServiceRecord("CUST", 11);
  EXPECT_EQ(record.substr(0, 25), "MAPLAY  RL00000CUST      ");
  // Start from a cleared record, then put in the key checked above and the count. Equality then
  // proves that every other position was left as cleared.
  std::string expected = formats::clearedLayoutRecord();
  expected.replace(0, 25, record.substr(0, 25));
  expected.replace(72, 5, "00011");
  EXPECT_EQ(record, expected);
}

}  // namespace
