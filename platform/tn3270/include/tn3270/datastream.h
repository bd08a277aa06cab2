// The 3270 data stream: what goes to a terminal in one write, and what a terminal's
// attention key sends back. Every protocol constant of the stream is here, once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bms/stream.h"

namespace tn3270::ds {

// Commands (the values every terminal accepts over telnet).
inline constexpr std::uint8_t kWrite = 0xF1;
inline constexpr std::uint8_t kEraseWrite = 0xF5;

// Write control character bits; the byte goes out through the code table below.
namespace wcc {
inline constexpr std::uint8_t kResetMdt = 0x01;
inline constexpr std::uint8_t kKeyboardRestore = 0x02;
inline constexpr std::uint8_t kAlarm = 0x04;
inline constexpr std::uint8_t kStartPrinter = 0x08;
// Print format bits 0x30 left 00: the printer follows the NL, FF and EM orders.
}  // namespace wcc

// Orders.
inline constexpr std::uint8_t kStartField = 0x1D;
inline constexpr std::uint8_t kSetBufferAddress = 0x11;
inline constexpr std::uint8_t kInsertCursor = 0x13;
inline constexpr std::uint8_t kGraphicEscape = 0x08;
// Inbound data bytes a terminal sends for keys that type no character of the code page.
inline constexpr std::uint8_t kDuplicate = 0x1C;   // DUP
inline constexpr std::uint8_t kFieldMark = 0x1E;   // FIELD MARK
// The code page's SUB: what a field holds where the terminal sent a graphic escape, whose
// character (from another character set) the code page cannot carry.
inline constexpr std::uint8_t kSubstitute = 0x3F;
// Printer orders, honoured when the print format bits are 00.
inline constexpr std::uint8_t kNewLine = 0x15;
inline constexpr std::uint8_t kFormFeed = 0x0C;
inline constexpr std::uint8_t kEndOfMessage = 0x19;

// Attention identifiers that send only themselves (a short read): no cursor, no fields.
bool isShortRead(std::uint8_t aid);
// Attention identifiers of keys a user presses (ENTER, CLEAR, PA1-PA3, PF1-PF24).
bool isAttentionKey(std::uint8_t aid);

// The 64 graphic bytes that carry six bits each in buffer addresses, the WCC and
// attribute bytes.
std::uint8_t codeTable(std::uint8_t sixBits);

// Buffer address bytes: 12-bit form (each byte six bits through the code table).
void appendAddress(std::string& out, int address);
// Reads either form: the 14-bit form has the top two bits of the first byte zero.
int decodeAddress(std::uint8_t first, std::uint8_t second);

// The attribute byte of one of the 24 attribute characters: its EBCDIC value.
std::uint8_t attributeByte(char attributeCharacter);

// Latin-1 data as the terminal shows it. Bytes that would read as orders or controls go
// out as blanks, so no data can change what the stream does; X'00' stays a null (it shows
// as blank and is not sent back).
void appendData(std::string& out, std::string_view latin1);

// One outbound record (command, WCC, orders and data) for a screen of screenSize
// positions. A field start, cursor or text outside the screen is left out; data running
// past the end of the screen is cut there.
std::string encodeWrite(const bms::Outbound& write, int screenSize);

// One printer record: the lines print one under the other; a line with newPage starts a
// new sheet with a form feed.
struct PrintLine {
  std::string text;
  bool newPage = false;
};
std::string encodePrint(std::span<const PrintLine> lines);

// What one inbound record turned out to be.
struct Decoded {
  enum class Kind { Attention, Ignored, Malformed };
  Kind kind = Kind::Malformed;
  bms::Inbound inbound;
};
// What a Read Modified (or short read) record from a screen of screenSize positions is: an
// attention key, whole, with its cursor and every order's address on the screen; a record
// of no key, to ignore; or malformed.
Decoded::Kind inboundKind(std::string_view record, int screenSize);
// The key, cursor and fields of a record inboundKind takes as an attention. Every byte of
// a field's data keeps its position, so that what follows it stays where the user typed
// it: a character as itself; a null as a blank; a control (DUP, FIELD MARK and the others)
// as the control it is, for the program to take or refuse; a graphic escape and its
// character as one SUB.
bms::Inbound decodeAttention(std::string_view record, int screenSize);
// Both: the kind, and for an attention what it carries.
Decoded decodeInbound(std::string_view record, int screenSize);

}  // namespace tn3270::ds
