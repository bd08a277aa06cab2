/*
 * Checks which file definitions are accepted by their figures, and how accepted figures are
 * written into the session area. Entries are built byte by byte in the table's own binary form, so
 * decoding is tested along with the limits. Most rows sit in pairs on either side of a limit.
 */
#include <gtest/gtest.h>

#include "bytes/codec.h"
#include "online/file_table.h"

namespace {

using online::FileTableEntry;

online::FileTableRecord entry(char type, int keyPosition, int keyLength, int maxLength, int secondLength) {
  online::FileTableRecord r;
  r.bytes()[FileTableEntry::kFileType.offset] = type;
  const auto put = [&r](const bytes::Field& f, int v) {
    // Two bytes, signed, in native order: 32767 is the largest figure a row can carry, and -1 goes
    // in as a real negative.
    bytes::native16::encode(r.bytes().subspan(static_cast<std::size_t>(f.offset), 2), static_cast<std::int16_t>(v));
  };
  put(FileTableEntry::kKeyPosition, keyPosition);
  put(FileTableEntry::kKeyLengthFigure, keyLength);
  put(FileTableEntry::kMaxRecordLength, maxLength);
  put(FileTableEntry::kSecondRecordLength, secondLength);
  return r;
}

TEST(FileFigures, FiguresTheBuffersCannotHoldRefuseTheFile) {
  struct Case { char type; int keyPosition, keyLength, maxLength, secondLength; bool accepted; };
  // A key must end inside the record: position + length - 1 may not exceed the maximum length. 73
  // + 8 - 1 = 80 fits a record of 80, 74 gives 81 and does not; for type A, 95 + 10 - 1 = 104
  // exceeds 100. Type R passes with position and length 0.
  const Case cases[] = {
      {'K', 1, 8, 80, 80, true},
      {'K', 73, 8, 80, 40, true},      // the key ends on the last byte
      {'K', 74, 8, 80, 40, false},     // one past the record
      {'K', 1, 256, 32767, 0, true},   // the longest key and record the programs hold
      {'K', 1, 257, 32767, 0, false},
      {'K', 1, 0, 80, 80, false},      // no key
      {'K', 0, 8, 80, 80, false},      // positions are 1-based
      {'K', 1, 8, 0, 0, false},
      {'K', 1, 8, -1, 0, false},       // negative figures (the table holds signed 16 bits)
      {'K', 1, 8, 80, -5, false},
      {'A', 5, 10, 100, 100, true},
      {'A', 95, 10, 100, 100, false},
      {'R', 0, 0, 5, 5, true},         // the programs take 4 bytes off a relative record
      {'R', 0, 0, 4, 4, false},
      {'R', 0, 0, 32767, 0, true},
      {'R', -1, 0, 100, 0, false},
  };
  for (const Case& c : cases) {
    const auto figures = online::fileFigures(entry(c.type, c.keyPosition, c.keyLength, c.maxLength, c.secondLength));
    EXPECT_EQ(figures.has_value(), c.accepted)
        << c.type << " " << c.keyPosition << "/" << c.keyLength << "/" << c.maxLength << "/" << c.secondLength;
  }
}

TEST(FileFigures, IntoTheSessionAreaAsDigits) {
  online::SessionCommareaCopy copy;
  // 1005 is wider than its three-digit field on purpose: the high digit is dropped without an
  // error, while shorter figures are filled with zeros on the left.
  online::setFileFigures(copy, {.keyPosition = 3, .keyLength = 1005, .maxRecordLength = 32767, .secondRecordLength = 40});
  using S = online::SessionCommarea;
  EXPECT_EQ(copy.text(S::kKeyPosition), "00003");
  EXPECT_EQ(copy.text(S::kKeyLength), "005");  // its last three digits
  EXPECT_EQ(copy.text(S::kMaxRecordLength), "32767");
  EXPECT_EQ(copy.text(S::kSecondRecordLength), "00040");
}

}  // namespace
