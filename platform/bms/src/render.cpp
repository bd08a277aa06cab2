// SEND MAP and SEND TEXT: from a program's storage to a terminal write.
#include <algorithm>
#include <optional>
#include <utility>

#include "bms/attributes.h"
#include "bms/mapping.h"
#include "symbolic_fields.h"

namespace bms {
namespace {

using cics::Resp;

// The bytes of FROM that LENGTH names (all of FROM when LENGTH is 0).
std::optional<std::span<const char>> lengthOf(std::span<const char> from, int length) {
  // A negative LENGTH or one past the end of FROM gives nullopt, which becomes LENGERR; with 80
  // bytes in FROM, 81 fails and 0 takes all 80.
  if (length < 0 || static_cast<std::size_t>(length) > from.size()) return std::nullopt;
  return length == 0 ? from : from.first(static_cast<std::size_t>(length));
}

// A single blank already counts as program data, so a program can blank out a field; all X'00'
// means the field was not set.
bool allNull(std::span<const char> data) {
  return std::all_of(data.begin(), data.end(), [](char c) { return c == '\0'; });
}

}  // namespace

Rendering renderMap(const MapDef& map, const cics::SendMapOptions& options) {
  return renderMap(CheckedMap(map), options);
}

Rendering renderMap(const CheckedMap& checked, const cics::SendMapOptions& options) {
  if (!checked.sound) return {Resp::InvReq, {}};
  const MapDef& map = *checked.definition;
  std::span<const char> symbolic;
  // With MAPONLY the span stays empty, so the field loop must test maponly before it reads a
  // symbolic part.
  if (!options.maponly) {
    const auto given = lengthOf(options.from, options.length);
    if (!given || given->size() < static_cast<std::size_t>(symbolicLength(map)))
      return {Resp::LengErr, {}};
    symbolic = *given;
  }
  if (options.cursor && (*options.cursor < 0 || *options.cursor >= map.rows * map.columns))
    return {Resp::InvReq, {}};

  Rendering r;
  Outbound& out = r.write;
  out.erase = options.erase;
  out.freekb = options.freekb || map.freekb;
  out.alarm = options.alarm;
  out.print = options.print;
  out.rows = map.rows;
  out.columns = map.columns;
  std::optional<int> symbolicCursor;
  std::optional<int> firstUnprotected;
  out.fields.reserve(checked.placed.size());
  for (const PlacedField& p : checked.placed) {
    const FieldDef& f = *p.def;
    char attribute = f.attribute;
    bool attributeFromProgram = false;
    std::optional<std::string> programData;
    if (p.named() && !options.maponly) {
      if (const char a = detail::symbolicAttributeOf(symbolic, p); a != '\0') {
        // Leaving in mid-loop drops the partly built write, so a bad attribute in the last field
        // still sends nothing.
        if (findAttribute(a) == nullptr) return {Resp::InvReq, {}};
        attribute = a;
        attributeFromProgram = true;
      }
      const std::span<const char> data = detail::symbolicDataOf(symbolic, p);
      if (!allNull(data)) programData.emplace(data.begin(), data.end());
      // Length -1 asks for the cursor on this field; the first such field in map order wins.
      if (!symbolicCursor && detail::symbolicLengthOf(symbolic, p) == -1)
        symbolicCursor = f.position;
    }
    // The lookup cannot give null: a sound map has valid attributes and a symbolic one was checked
    // above. An attribute set by the program counts here in place of the map's.
    if (!firstUnprotected && !findAttribute(attribute)->isProtected())
      firstUnprotected = f.position;
    if (options.dataonly) {
      // Only what the program set goes out; the screen keeps the rest.
      if (!programData && !attributeFromProgram) continue;
      // An attribute change alone goes out with empty data, which leaves the field's characters on
      // the screen.
      out.fields.push_back({f.position - 1, attribute, programData ? std::move(*programData) : std::string()});
    } else {
      out.fields.push_back(
          {f.position - 1, attribute, programData ? std::move(*programData) : std::string(f.initial)});
    }
  }
  // An explicit position beats symbolic positioning, which falls back to the first unprotected
  // field, then to 0; with neither, the write carries no cursor.
  if (options.cursor)
    out.cursor = *options.cursor;
  else if (options.cursorSymbolic)
    out.cursor = symbolicCursor.value_or(firstUnprotected.value_or(0));
  return r;
}

Rendering renderText(const cics::SendTextOptions& options) {
  const auto text = lengthOf(options.from, options.length);
  if (!text) return {Resp::LengErr, {}};
  Rendering r;
  r.write.erase = options.erase;
  r.write.freekb = options.freekb;
  r.write.print = options.print;
  r.write.text.emplace(text->begin(), text->end());
  return r;
}

}  // namespace bms
