#include <gtest/gtest.h>

#include <map>
#include <string>

#include "formats/control_file.h"

namespace {

using formats::LayoutFieldRecord;
using formats::LayoutServiceRecord;
using formats::PrintParametersRecord;

TEST(ControlFileRecords, TablesFitTheRecordWithoutOverlaps) {
  EXPECT_EQ(bytes::checkLayout(LayoutFieldRecord::kFields, formats::kControlRecordLength, {"key"}),
            "");
  EXPECT_EQ(bytes::checkLayout(LayoutServiceRecord::kFields, formats::kControlRecordLength, {"key"}),
            "");
  EXPECT_EQ(bytes::checkLayout(PrintParametersRecord::kFields, formats::kControlRecordLength), "");
  // The field record accounts for every byte once (the key spans its four parts).
  int covered = 0;
  for (const bytes::Field& f : LayoutFieldRecord::kFields)
    if (f.name != "key") covered += f.width;
  EXPECT_EQ(covered, formats::kControlRecordLength);
}

TEST(ControlFileRecords, FieldsSitWhereReadersExpectThem) {
  struct Case { bytes::Field field; int offset; int width; };
  using R = LayoutFieldRecord;
  const Case cases[] = {
      {R::kLayoutName, 0, 8},        {R::kRecordKind, 8, 2},         {R::kSequenceNumber, 10, 5},
      {R::kKeyRest, 15, 10},         {R::kLevelNumber, 25, 2},       {R::kDataName, 28, 30},
      {R::kRedefinesFlag, 58, 1},    {R::kSignFlag, 59, 1},          {R::kOccurrenceNumber, 60, 5},
      {R::kFieldType, 65, 2},        {R::kFieldLength, 67, 5},       {R::kStartPosition, 72, 5},
      {R::kDecimalPlaces, 77, 5},    {R::kIntegerDigits, 82, 5},     {R::kNameLength, 87, 2},
      {R::kPictureText, 89, 11},     {R::kUsageText, 100, 6},        {R::kRedefinedSequence, 106, 5},
      {R::kTrailer, 111, 39},        {LayoutServiceRecord::kLayoutName, 15, 8},
      {LayoutServiceRecord::kFieldCount, 72, 5}, {PrintParametersRecord::kPageLengthCode, 67, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.field.offset, c.offset) << c.field.name;
    EXPECT_EQ(c.field.width, c.width) << c.field.name;
  }
}

TEST(ControlFileRecords, KeysAreBlankPaddedAndCut) {
  EXPECT_EQ(formats::fieldRecordKey("CUST", 1), "CUST    1000001          ");
  EXPECT_EQ(formats::fieldRecordKey("CUSTOMERREC", 12345), "CUSTOMER1012345          ");
  EXPECT_EQ(formats::serviceRecordKey("CUST"), "MAPLAY  RL00000CUST      ");
  EXPECT_EQ(formats::serviceRecordKey("CUSTOMERREC"), "MAPLAY  RL00000CUSTOMER  ");
  EXPECT_EQ(formats::kPrintParametersKey.size(), 25u);
  EXPECT_THROW(formats::fieldRecordKey("CUST", 100000), std::out_of_range);
}

// Names the menu can open by typing them: what a terminal sends, not ending in '*'.
TEST(ControlFileRecords, LayoutNamesTheMenuCanOpen) {
  using F = formats::LayoutNameFault;
  struct Case { std::string_view name; F fault; };
  const Case cases[] = {
      {"CUSTREC", F::None},      {"A*B", F::None},         {"A B", F::None},
      {"#$@-_.", F::None},       {"lower", F::None},       {"\xC4\xDF\xFF", F::None},  // Latin-1
      {"AB*", F::Generic},       {"*", F::Generic},        {"AB *", F::Generic},
      {"AB*   ", F::Generic},    {"A\tB", F::NotTypable},  {"A\x7F", F::NotTypable},
      {"\xC3\x89", F::NotTypable},  // UTF-8: its second byte is a control character in Latin-1
      {std::string_view("A\0B", 3), F::NotTypable},       {"A\x01*", F::NotTypable},
  };
  for (const Case& c : cases) EXPECT_EQ(formats::layoutNameFault(c.name), c.fault) << c.name;
}

TEST(ControlFileRecords, ClearedRecordHasZeroDigits) {
  const std::string record = formats::clearedLayoutRecord();
  ASSERT_EQ(record.size(), 150u);
  const std::string expected = std::string(10, ' ') + "00000" + std::string(45, ' ') + "00000" +
                               "  " + "00000" + "00000" + "00000" + "00000" + "00" +
                               std::string(17, ' ') + "00000" + std::string(39, ' ');
  EXPECT_EQ(record, expected);
}

// A sorted map stands in for the key-sequenced file: keys compare as unsigned bytes,
// which std::string's char_traits do for char.
std::string readGteq(const std::map<std::string, int>& file, const std::string& from) {
  auto it = file.lower_bound(from);
  return it == file.end() ? std::string() : it->first;
}

TEST(ControlFileRecords, GteqWalkMeetsFieldRecordsThenServiceRecords) {
  std::map<std::string, int> file;
  for (const char* layout : {"CUST", "MAPLAY", "ORDERS"}) {
    for (int seq = 1; seq <= 3; ++seq) file[formats::fieldRecordKey(layout, seq)] = 0;
    file[formats::serviceRecordKey(layout)] = 0;
  }
  file[std::string(formats::kPrintParametersKey)] = 0;

  // A layout's next field record, and after its last, another layout.
  std::string key = readGteq(file, formats::keyAfter(formats::fieldRecordKey("CUST", 1)));
  EXPECT_EQ(key, formats::fieldRecordKey("CUST", 2));
  key = readGteq(file, formats::keyAfter(formats::fieldRecordKey("CUST", 3)));
  EXPECT_EQ(key, formats::fieldRecordKey("MAPLAY", 1));
  // The layout named MAPLAY sorts before the service records.
  key = readGteq(file, formats::keyAfter(formats::fieldRecordKey("MAPLAY", 3)));
  EXPECT_EQ(key, formats::serviceRecordKey("CUST"));
  // After the last layout, nothing.
  EXPECT_EQ(readGteq(file, formats::keyAfter(formats::fieldRecordKey("ORDERS", 3))),
            formats::kPrintParametersKey);

  // The service walk from the prefix and low values: layouts in name order, then a key
  // without the prefix.
  std::string walk = std::string(formats::kServiceKeyPrefix) + std::string(10, '\0');
  std::vector<std::string> layouts;
  for (;;) {
    key = readGteq(file, walk);
    const auto layout = formats::serviceRecordLayout(key);
    if (!layout) break;
    layouts.push_back(*layout);
    walk = formats::keyAfter(key);
  }
  EXPECT_EQ(layouts, (std::vector<std::string>{"CUST", "MAPLAY", "ORDERS"}));
  EXPECT_EQ(key, formats::fieldRecordKey("ORDERS", 1));

  // A last byte of X'FF' carries into the byte before; the highest key of all has no
  // successor and comes back as it is, which a walk takes for its end.
  EXPECT_EQ(formats::keyAfter("CUST\xFF"), std::string("CUSU\0", 5));
  const std::string highest(25, '\xFF');
  EXPECT_EQ(formats::keyAfter(highest), highest);
}

TEST(ControlFileRecords, PageLengthCodeIsElevenUnlessTwelve) {
  std::string record(150, ' ');
  const bytes::Area area(record);
  EXPECT_EQ(formats::pageLengthCode(std::nullopt), 11);
  struct Case { const char* digits; int code; };
  for (const Case& c : {Case{"00012", 12}, Case{"00011", 11}, Case{"00013", 11}, Case{"  12 ", 11}}) {
    area.setText(PrintParametersRecord::kPageLengthCode, c.digits);
    EXPECT_EQ(formats::pageLengthCode(std::span<const char>(record)), c.code) << c.digits;
  }
}

}  // namespace
