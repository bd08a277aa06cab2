// The lines a print gives one field record: the field line (level and name indented by
// nesting depth, occurrence, picture or "GROUP", usage, start and length), the REDEFINES
// line of an item that redefines another, and in a record print the value: the number of a
// numeric field, then the bytes in chunks of 32 as characters, high and low hex digits.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cics/api.h"
#include "formats/control_file.h"
#include "print_pages.h"

namespace print {

// The print's own character set: digits, letters, the space and 29 punctuation marks show
// as themselves, every other byte as '.'.
char printCharacter(char byte);

// Nesting depth from level numbers alone: the slots fill with the levels in the order they
// first appear after a level 01.
class LevelSlots {
 public:
  static constexpr int kSlots = 10;
  void reset() { slots_.fill("  "); }
  // 1 to 10; a level that finds no slot prints like depth 10.
  int depth(std::string_view level);

 private:
  std::array<std::string, kSlots> slots_{"  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  ", "  "};
};

class FieldPrinter {
 public:
  using Record = std::array<char, formats::kControlRecordLength>;

  // record: the user record as far as its length; nullopt for a layout-only print.
  FieldPrinter(cics::Api& cics, PrintPages& pages, std::optional<std::span<const char>> record);

  // Prints the field record in `fieldRecord` (which a REDEFINES read may use and restores).
  void print(Record& fieldRecord);

 private:
  void printValue(const Record& fieldRecord, std::string& fieldLine);
  void printChunks(int first, int last, bool characterOnFieldLine, bool withCharacters, std::string& fieldLine);

  cics::Api& cics_;
  PrintPages& pages_;
  std::optional<std::span<const char>> record_;
  LevelSlots slots_;
};

}  // namespace print
