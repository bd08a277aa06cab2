#include "tn3270/datastream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "cics/eib.h"
#include "tn3270/ebcdic.h"

namespace tn3270::ds {
namespace {

// Indexed by a six-bit value; codeTable masks its argument, so no index can fall outside the 64
// entries.
constexpr std::array<std::uint8_t, 64> kCodeTable = {
    0x40, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
};

constexpr std::uint8_t kBlank = 0x40;

// What goes out for each Latin-1 byte of a screen's data: a null stays a null; a byte
// whose EBCDIC is a control (or X'FF') shows as a blank.
constexpr std::array<std::uint8_t, 256> kOutboundOfLatin1 = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 1; c < 256; ++c) {
    const std::uint8_t e = ebcdic_detail::kEbcdicOfLatin1[static_cast<std::size_t>(c)];
    table[static_cast<std::size_t>(c)] = e < kBlank || e == 0xFF ? kBlank : e;
  }
  return table;
}();

// What a field's data comes in as: a null keeps its position as a blank.
constexpr std::array<std::uint8_t, 256> kInboundLatin1OfEbcdic = [] {
  std::array<std::uint8_t, 256> table = ebcdic_detail::kLatin1OfEbcdic;
  table[0x00] = ' ';
  return table;
}();

// Every byte of `from` through `table` into `to`. Four loads, then four stores: the loop a
// compiler vectorises on its own gathers the bytes through the stack, and took longer.
void translate(const std::array<std::uint8_t, 256>& table, const char* from, std::size_t n, char* to) {
  const auto at = [&](std::size_t i) { return table[static_cast<std::uint8_t>(from[i])]; };
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const std::uint8_t a = at(i), b = at(i + 1), c = at(i + 2), d = at(i + 3);
    to[i] = static_cast<char>(a);
    to[i + 1] = static_cast<char>(b);
    to[i + 2] = static_cast<char>(c);
    to[i + 3] = static_cast<char>(d);
  }
  for (; i < n; ++i) to[i] = static_cast<char>(at(i));
}

void put(std::string& out, std::uint8_t byte) { out.push_back(static_cast<char>(byte)); }

std::uint8_t writeControl(const bms::Outbound& write) {
  std::uint8_t bits = 0;
  if (write.resetMdt) bits |= wcc::kResetMdt;
  if (write.freekb) bits |= wcc::kKeyboardRestore;
  if (write.alarm) bits |= wcc::kAlarm;
  if (write.print) bits |= wcc::kStartPrinter;
  return codeTable(bits);
}

bool onScreen(int position, int screenSize) { return position >= 0 && position < screenSize; }

// Where the next set-buffer-address or graphic-escape order stands, from `from` on (the
// record's size when none does): a key brings back screens of data between them.
std::size_t nextOrder(std::string_view record, std::size_t from) {
  if (from >= record.size()) return record.size();
  const char* begin = record.data() + from;
  const std::size_t left = record.size() - from;
  const auto* address = static_cast<const char*>(std::memchr(begin, kSetBufferAddress, left));
  const std::size_t limit = address ? static_cast<std::size_t>(address - begin) : left;
  const auto* escape = static_cast<const char*>(std::memchr(begin, kGraphicEscape, limit));
  return from + (escape ? static_cast<std::size_t>(escape - begin) : limit);
}

// Data from `start` on, cut at the end of the screen.
std::string_view clipped(std::string_view data, int start, int screenSize) {
  // start may equal screenSize but not exceed it, since a negative difference would become a huge
  // size_t. With 1920 positions, a field whose attribute sits at 1919 has its data start at 1920,
  // so room is 0 and nothing is sent.
  const auto room = static_cast<std::size_t>(screenSize - start);
  return data.substr(0, std::min(data.size(), room));
}

}  // namespace

bool isShortRead(std::uint8_t aid) {
  return aid == cics::aid::kClear || aid == cics::aid::kPa1 || aid == cics::aid::kPa2 ||
         aid == cics::aid::kPa3;
}

bool isAttentionKey(std::uint8_t aid) {
  if (aid == cics::aid::kEnter || isShortRead(aid)) return true;
  for (int n = 1; n <= 24; ++n)
    if (aid == cics::aid::pf(n)) return true;
  return false;
}

// The mask lets callers pass a whole byte: appendAddress and attributeByte rely on the upper two
// bits being dropped here.
std::uint8_t codeTable(std::uint8_t sixBits) { return kCodeTable[sixBits & 0x3F]; }

void appendAddress(std::string& out, int address) {
  // Twelve bits travel as two coded characters, high six first, so an address must stay below
  // 4096. Position 1919 is 29 * 64 + 63 and goes out as 0x5D 0x7F.
  put(out, codeTable(static_cast<std::uint8_t>(address >> 6)));
  put(out, codeTable(static_cast<std::uint8_t>(address)));
}

int decodeAddress(std::uint8_t first, std::uint8_t second) {
  // Two zero bits at the top mean a plain binary address, otherwise each byte carries six bits.
  // Both 0x07 0x7F (7 * 256 + 127) and 0x5D 0x7F (29 * 64 + 63) decode to 1919.
  if ((first & 0xC0) == 0) return (first & 0x3F) << 8 | second;
  return (first & 0x3F) << 6 | (second & 0x3F);
}

std::uint8_t attributeByte(char attributeCharacter) {
  return codeTable(toEbcdic(attributeCharacter));
}

void appendData(std::string& out, std::string_view latin1) {
  const std::size_t at = out.size();
  out.resize(at + latin1.size());
  translate(kOutboundOfLatin1, latin1.data(), latin1.size(), out.data() + at);
}

std::string encodeWrite(const bms::Outbound& write, int screenSize) {
  // Room for the whole write at once: the orders of each field and its data.
  std::size_t size = 8 + (write.text ? 3 + write.text->size() : 0);
  for (const bms::OutField& field : write.fields) size += 5 + field.data.size();
  std::string out;
  out.reserve(size);
  put(out, write.erase ? kEraseWrite : kWrite);
  put(out, writeControl(write));
  if (write.text) {
    put(out, kSetBufferAddress);
    appendAddress(out, 0);
    appendData(out, clipped(*write.text, 0, screenSize));
  }
  for (const bms::OutField& field : write.fields) {
    if (!onScreen(field.position, screenSize)) continue;
    put(out, kSetBufferAddress);
    appendAddress(out, field.position);
    put(out, kStartField);
    put(out, attributeByte(field.attribute));
    appendData(out, clipped(field.data, field.position + 1, screenSize));
  }
  if (write.cursor && onScreen(*write.cursor, screenSize)) {
    put(out, kSetBufferAddress);
    appendAddress(out, *write.cursor);
    put(out, kInsertCursor);
  }
  return out;
}

std::string encodePrint(std::span<const PrintLine> lines) {
  std::string out;
  put(out, kEraseWrite);
  put(out, codeTable(wcc::kStartPrinter | wcc::kKeyboardRestore));
  for (const PrintLine& line : lines) {
    // The form feed precedes the text of the line that opens the new page.
    if (line.newPage) put(out, kFormFeed);
    appendData(out, line.text);
    put(out, kNewLine);
  }
  put(out, kEndOfMessage);
  return out;
}

Decoded::Kind inboundKind(std::string_view record, int screenSize) {
  using Kind = Decoded::Kind;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(record[i]); };
  if (record.empty()) return Kind::Malformed;
  const std::uint8_t aid = byte(0);
  if (!isAttentionKey(aid)) return Kind::Ignored;
  if (isShortRead(aid) && record.size() < 3) return Kind::Attention;
  if (record.size() < 3 || !onScreen(decodeAddress(byte(1), byte(2)), screenSize)) return Kind::Malformed;
  // The orders as decodeAttention meets them: an escaped character is never one.
  for (std::size_t i = nextOrder(record, 3); i < record.size(); i = nextOrder(record, i + 1)) {
    const std::uint8_t b = byte(i);
    if (b == kSetBufferAddress) {
      if (i + 2 >= record.size() || !onScreen(decodeAddress(byte(i + 1), byte(i + 2)), screenSize))
        return Kind::Malformed;
      i += 2;
    } else {
      ++i;  // the graphic escape's character
    }
  }
  return Kind::Attention;
}

bms::Inbound decodeAttention(std::string_view record, int screenSize) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(record[i]); };
  bms::Inbound inbound;
  inbound.aid = byte(0);
  if (record.size() < 3) return inbound;  // a short read without the cursor
  inbound.cursor = decodeAddress(byte(1), byte(2));
  if (isShortRead(inbound.aid)) return inbound;  // a short read may carry the cursor, never fields

  // Without a set-buffer-address order the data is an unformatted screen's, read from
  // position 0.
  bms::InField* field = nullptr;
  std::vector<bms::InField>& fields = inbound.fields;
  // Room for the fields, from where the orders may stand: an estimate, as an address byte
  // may look like an order. A field's data grows a run at a time, below.
  fields.reserve(static_cast<std::size_t>(std::count(record.begin() + 3, record.end(),
                                                     static_cast<char>(kSetBufferAddress))) + 1);
  for (std::size_t i = 3; i < record.size(); ++i) {
    const std::uint8_t b = byte(i);
    if (b == kSetBufferAddress) {
      if (i + 2 >= record.size()) break;  // never so in a record taken as an attention
      fields.push_back({decodeAddress(byte(i + 1), byte(i + 2)), {}});
      field = &fields.back();
      i += 2;
      continue;
    }
    if (field == nullptr) {
      fields.push_back({0, {}});
      field = &fields.back();
    }
    // A field's data never reaches past the end of the screen, whatever a client sends.
    const int room = screenSize - field->position - static_cast<int>(field->data.size());
    if (b == kGraphicEscape) {
      ++i;  // the escaped character is one position
      if (room > 0) field->data.push_back(toLatin1(kSubstitute));
      continue;
    }
    // The characters up to the next order, translated as one run.
    const std::size_t end = nextOrder(record, i + 1);
    const std::size_t taken = room > 0 ? std::min(end - i, static_cast<std::size_t>(room)) : 0;
    const std::size_t at = field->data.size();
    field->data.resize(at + taken);
    translate(kInboundLatin1OfEbcdic, record.data() + i, taken, field->data.data() + at);
    i = end - 1;
  }
  return inbound;
}

Decoded decodeInbound(std::string_view record, int screenSize) {
  Decoded result;
  result.kind = inboundKind(record, screenSize);
  if (result.kind == Decoded::Kind::Attention) result.inbound = decodeAttention(record, screenSize);
  return result;
}

}  // namespace tn3270::ds
