// What crosses between the server and a terminal, independent of the wire.
//
// The server turns SEND MAP / SEND TEXT into an Outbound write; a terminal device (the
// TN3270 session, or the scripted terminal of the tests) shows it. An attention key at the
// terminal comes back as an Inbound: the AID, the cursor and the modified fields, as a
// 3270 Read Modified carries them. Characters are the server's Latin-1 bytes; translation
// to EBCDIC is the TN3270 layer's business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bms/geometry.h"

namespace bms {

// A field start: the attribute byte at `position` (row * columns + column), then the data.
struct OutField {
  int position;          // of the attribute byte
  char attribute;        // one of the 24 printable attribute characters
  std::string data;      // written from position + 1 on; X'00' shows as blank
};

struct Outbound {
  bool erase = false;      // Erase/Write (else Write)
  bool resetMdt = false;   // WCC: reset the modified-data tags
  bool freekb = false;     // WCC: restore the keyboard
  bool alarm = false;      // WCC: sound the alarm
  bool print = false;      // WCC: start printer (printer terminals)
  std::vector<OutField> fields{};
  std::optional<int> cursor{};  // insert-cursor position
  // SEND TEXT: plain text laid from position 0 on, without field starts.
  std::optional<std::string> text{};
  // The screen the write is laid out for: a printer map's page may be larger. An erasing
  // write to a screen of another size gives it this size.
  int rows = kRows;
  int columns = kColumns;
};

struct InField {
  int position;          // of the first data byte (the attribute byte + 1)
  std::string data;      // as typed, one byte a position (a terminal leaves nulls out)
};

struct Inbound {
  std::uint8_t aid = 0;
  int cursor = 0;
  std::vector<InField> fields{};  // empty for CLEAR and the PA keys (short read)
};

// An attention key still as the terminal's stream carries it, decoded by whoever uses it:
// the thread that runs its task then takes and gives back the memory of its fields itself,
// not a chunk at a time from the thread that read it.
struct EncodedInbound {
  std::string record;
  Inbound (*decode)(std::string_view record) = nullptr;
  Inbound decoded() const { return decode(record); }
};

}  // namespace bms
