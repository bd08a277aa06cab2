/*
 * Checks the 3270 data stream byte for byte in both directions: screen writes and printer records
 * going out, attention records coming in. The outbound tests fill a bms::Outbound or call the
 * append functions directly and compare the result with EBCDIC bytes written out by hand. The
 * inbound tests feed raw records to decodeInbound and compare the kind, key, cursor and fields.
 * The tests share only the bytes helper, and valid screen positions run from 0 to 1919.
 */
#include "tn3270/datastream.h"

#include <gtest/gtest.h>

#include "bms/attributes.h"
#include "bms/geometry.h"
#include "cics/eib.h"

namespace tn3270::ds {
namespace {

// Takes ints because values above 0x7F would be narrowing errors in a list of signed chars;
// building byte by byte also keeps embedded 0x00.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(DataStream, BufferAddresses) {
  struct Case {
    int address;
    std::string encoded;
  };
  // An address is split into two six-bit halves, each sent as a printable code: 80 is 1 * 64 + 16,
  // giving 0xC1 0x50, and 1919 is 29 * 64 + 63, giving 0x5D 0x7F.
  const Case cases[] = {{0, bytes({0x40, 0x40})},
                        {79, bytes({0xC1, 0x4F})},
                        {80, bytes({0xC1, 0x50})},
                        {1919, bytes({0x5D, 0x7F})}};
  for (const Case& c : cases) {
    std::string out;
    appendAddress(out, c.address);
    EXPECT_EQ(out, c.encoded) << c.address;
  }
  // Covers the whole 12-bit range, not just the screen, so each six-bit code is decoded in both
  // halves.
  for (int a = 0; a < 4096; ++a) {
    std::string out;
    appendAddress(out, a);
    ASSERT_EQ(decodeAddress(static_cast<std::uint8_t>(out[0]), static_cast<std::uint8_t>(out[1])), a);
  }
  // With the top two bits zero the pair is a plain binary number: 0x07 * 256 + 0x7F = 1919.
  EXPECT_EQ(decodeAddress(0x07, 0x7F), 1919);  // the 14-bit form
}

TEST(DataStream, AttributeBytesCarryTheAttributeBits) {
  for (const bms::Attribute& a : bms::kAttributes)
    EXPECT_EQ(attributeByte(a.character), codeTable(a.bits)) << a.character;
}

TEST(DataStream, WriteControlCharacter) {
  struct Case {
    bool resetMdt, freekb, alarm, print;
    std::uint8_t wcc;
  };
  // The flags add up as reset 1, restore 2, alarm 4 and print 8, and the sum goes through the same
  // six-bit code: 1 + 2 = 3 gives 0xC3, all four make 15 and give 0x4F.
  const Case cases[] = {{false, false, false, false, 0x40}, {true, false, false, false, 0xC1},
                        {false, true, false, false, 0xC2},  {true, true, false, false, 0xC3},
                        {false, false, true, false, 0xC4},  {false, false, false, true, 0xC8},
                        {true, true, true, true, 0x4F}};
  for (const Case& c : cases) {
    bms::Outbound write;
    write.resetMdt = c.resetMdt;
    write.freekb = c.freekb;
    write.alarm = c.alarm;
    write.print = c.print;
    // Byte 0 is the write command, so the control character is byte 1; without the cast a signed
    // char such as 0xC1 would compare as negative.
    EXPECT_EQ(static_cast<std::uint8_t>(encodeWrite(write, bms::kScreenSize)[1]), c.wcc);
  }
}

TEST(DataStream, EraseWriteWithFieldsAndCursor) {
  bms::Outbound write;
  write.erase = true;
  write.freekb = true;
  // A field's position is that of its attribute byte, with the data starting one place later: the
  // field at 89 (0xC1 0xD9) has its "x" at 90, where the cursor goes. The explicit length keeps
  // the trailing null in the string.
  write.fields = {{0, '-', "AB"}, {bms::at(1, 9), 'A', std::string("x\0", 2)}};
  write.cursor = bms::at(1, 10);
  EXPECT_EQ(encodeWrite(write, bms::kScreenSize),
            bytes({0xF5, 0xC2,                                    // Erase/Write, restore
                   0x11, 0x40, 0x40, 0x1D, 0x60, 0xC1, 0xC2,      // protected "AB"
                   0x11, 0xC1, 0xD9, 0x1D, 0xC1, 0xA7, 0x00,      // unprotected, tagged "x", null
                   0x11, 0xC1, 0x5A, 0x13}));                     // cursor at row 1, column 10
}

TEST(DataStream, SendTextGoesFromTheTopOfTheScreen) {
  bms::Outbound write;
  write.text = "RL01";
  EXPECT_EQ(encodeWrite(write, bms::kScreenSize),
            bytes({0xF1, 0x40, 0x11, 0x40, 0x40, 0xD9, 0xD3, 0xF0, 0xF1}));
}

TEST(DataStream, NothingOutsideTheScreenGoesOut) {
  bms::Outbound write;
  // The attribute of the last field takes 1917, so only 1918 and 1919 are left for "C" and "D".
  write.fields = {{-1, ' ', "A"}, {1920, ' ', "B"}, {1917, ' ', "CDEF"}};
  write.cursor = 2000;
  write.text = std::string(2000, 'x');
  const std::string out = encodeWrite(write, bms::kScreenSize);
  EXPECT_EQ(out.substr(0, 5), bytes({0xF1, 0x40, 0x11, 0x40, 0x40}));
  EXPECT_EQ(out.substr(5, 1920), std::string(1920, static_cast<char>(0xA7)));
  // Only the field at 1917 remains, its data cut after two characters; no cursor.
  EXPECT_EQ(out.substr(5 + 1920), bytes({0x11, 0x5D, 0x7D, 0x1D, 0x40, 0xC3, 0xC4}));
}

TEST(DataStream, DataCannotBecomeOrders) {
  std::string out;
  // The first five values are 3270 order codes. They must come out as blanks, or text from a
  // program could move the buffer address or start fields; a null passes unchanged.
  appendData(out, bytes({0x11, 0x1D, 0x13, 0x05, 0x0C, 0x9F, 0x00, 'A'}));
  EXPECT_EQ(out, bytes({0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x00, 0xC1}));
}

TEST(DataStream, PrintRecordUsesPrinterOrders) {
  // The second member asks for a form feed (0x0C) before the line. Each line, even an empty one,
  // ends with a new line (0x15), and 0x19 ends the record.
  const PrintLine lines[] = {{"AB", false}, {"", false}, {"C", true}};
  EXPECT_EQ(encodePrint(lines), bytes({0xF5, 0x4A, 0xC1, 0xC2, 0x15, 0x15, 0x0C, 0xC3, 0x15, 0x19}));
}

TEST(DataStream, InboundRecords) {
  using Kind = Decoded::Kind;
  struct Case {
    const char* name;
    std::string record;
    Kind kind;
    std::uint8_t aid;
    int cursor;
    std::vector<bms::InField> fields;
  };
  // Decoding an address uses the low six bits of each byte, so 0x40 0x41 is 1 although the encoder
  // would write 0xC1 for the second half. Cursor 0x07 0x80 is 1920, the first position past the
  // screen. The expected "\x9F" "B" is split because the hex escape would otherwise swallow the B.
  const Case cases[] = {
      {"enter with two modified fields, a null keeping its place as a blank",
       bytes({0x7D, 0xC1, 0x5A, 0x11, 0x40, 0xC5, 0xC1, 0xC2, 0x11, 0xC1, 0x5A, 0xF1, 0x00, 0xF2}),
       Kind::Attention, cics::aid::kEnter, 90, {{5, "AB"}, {90, "1 2"}}},
      {"unformatted screen: the typed transaction id at position 0",
       bytes({0x7D, 0x40, 0xC4, 0xD9, 0xD3, 0xF0, 0xF1}), Kind::Attention, cics::aid::kEnter, 4,
       {{0, "RL01"}}},
      {"PF3 without data", bytes({0xF3, 0x40, 0x40}), Kind::Attention, cics::aid::kPf3, 0, {}},
      {"PF24", bytes({0x4C, 0x40, 0x41}), Kind::Attention, cics::aid::kPf24, 1, {}},
      {"clear is a short read", bytes({0x6D}), Kind::Attention, cics::aid::kClear, 0, {}},
      {"PA2 with a cursor and stray data", bytes({0x6E, 0x40, 0x42, 0xC1}), Kind::Attention,
       cics::aid::kPa2, 2, {}},
      {"14-bit addresses", bytes({0x7D, 0x00, 0x05, 0x11, 0x07, 0x7E, 0xC1, 0xC2}),
       Kind::Attention, cics::aid::kEnter, 5, {{1918, "AB"}}},
      {"a graphic escape and its character, FIELD MARK, DUP and other controls keep their places",
       bytes({0x7D, 0x40, 0x40, 0xC1, kGraphicEscape, 0xAD, kFieldMark, kDuplicate, 0x05, 0xFF, 0xC2}),
       Kind::Attention, cics::aid::kEnter, 0, {{0, "A\x1A\x1E\x1C\x09\x9F" "B"}}},
      {"a graphic escape that ends the record", bytes({0x7D, 0x40, 0x40, 0x11, 0x40, 0xC5, 0xC1, kGraphicEscape}),
       Kind::Attention, cics::aid::kEnter, 0, {{5, "A\x1A"}}},
      {"empty record", "", Kind::Malformed, 0, 0, {}},
      {"cursor missing", bytes({0x7D, 0x40}), Kind::Malformed, 0, 0, {}},
      {"cursor off the screen", bytes({0x7D, 0x07, 0x80}), Kind::Malformed, 0, 0, {}},
      {"field address off the screen", bytes({0x7D, 0x40, 0x40, 0x11, 0x3F, 0xFF, 0xC1}),
       Kind::Malformed, 0, 0, {}},
      {"cut-off address", bytes({0x7D, 0x40, 0x40, 0x11, 0x40}), Kind::Malformed, 0, 0, {}},
      {"structured field reply", bytes({0x88, 0x00, 0x10}), Kind::Ignored, 0, 0, {}},
      {"no such key", bytes({0x01, 0x40, 0x40}), Kind::Ignored, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = decodeInbound(c.record, bms::kScreenSize);
    ASSERT_EQ(d.kind, c.kind);
    // inboundKind must agree with the full decoder on every row, malformed and ignored records
    // included.
    EXPECT_EQ(inboundKind(c.record, bms::kScreenSize), c.kind);
    if (c.kind != Kind::Attention) continue;
    EXPECT_EQ(d.inbound.aid, c.aid);
    EXPECT_EQ(d.inbound.cursor, c.cursor);
    ASSERT_EQ(d.inbound.fields.size(), c.fields.size());
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(d.inbound.fields[i].position, c.fields[i].position);
      EXPECT_EQ(d.inbound.fields[i].data, c.fields[i].data);
    }
  }
}

TEST(DataStream, InboundDataNeverRunsPastTheScreen) {
  // From 1918 two positions remain, so 5000 characters must be cut to two.
  std::string record = bytes({0x7D, 0x40, 0x40, 0x11, 0x5D, 0x7E});  // position 1918
  record += std::string(5000, static_cast<char>(0xC1));
  const Decoded d = decodeInbound(record, bms::kScreenSize);
  ASSERT_EQ(d.inbound.fields.size(), 1u);
  EXPECT_EQ(d.inbound.fields[0].data, "AA");
}

}  // namespace
}  // namespace tn3270::ds
