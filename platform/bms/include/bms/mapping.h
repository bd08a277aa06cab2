// SEND MAP, RECEIVE MAP and SEND TEXT between a program's storage and the terminal
// streams. The task runtime finds the MapDef in the mapset named by the command and hands
// the write to the terminal.
//
// Responses:
//   LENGERR  the symbolic map (FROM / INTO, or LENGTH) is shorter than the map's symbolic
//            length, LENGTH exceeds the FROM area, or SEND TEXT LENGTH exceeds FROM;
//            nothing is sent or changed.
//   INVREQ   the map definition is unsound (checkMap), a symbolic attribute is neither
//            X'00' nor one of the 24 attribute characters, or the CURSOR position is off
//            the screen; nothing is sent.
//   MAPFAIL  RECEIVE MAP: the input holds no field of the map (no modified field, a short
//            read, or unformatted data); the symbolic map is left exactly as it was.
#pragma once

#include <span>
#include <string>

#include "bms/loaded_mapset.h"
#include "bms/map.h"
#include "bms/stream.h"
#include "cics/api.h"
#include "cics/resp.h"

namespace bms {

struct Rendering {
  cics::Resp resp = cics::Resp::Normal;
  Outbound write;  // meaningful only when resp is NORMAL
};

// SEND MAP: every field of the map (constants too) as a field start with its attribute and
// data, taken from the symbolic map where it has a value and from the map otherwise.
// options.map / mapset are not looked at: `map` is the one they name. A map of a
// LoadedMapset comes with its check done; a bare MapDef is checked here.
Rendering renderMap(const CheckedMap& map, const cics::SendMapOptions& options);
Rendering renderMap(const MapDef& map, const cics::SendMapOptions& options);

// SEND TEXT: the text laid from position 0 on an unformatted screen.
Rendering renderText(const cics::SendTextOptions& options);

// RECEIVE MAP: maps the modified fields of `input` into `symbolic`. Every named field
// whose data position matches an input field gets that data, cut or blank-padded to the
// field's length, with its length set to the count of bytes received; every other named
// field gets X'00' data and length 0. The attribute bytes come back X'00' and the prefix
// is left alone.
cics::Resp receiveMap(const CheckedMap& map, const Inbound& input, std::span<char> symbolic);
cics::Resp receiveMap(const MapDef& map, const Inbound& input, std::span<char> symbolic);

// What is wrong with a map definition, or empty when it is sound: every field on the
// screen with its attribute byte, no two fields overlapping, attributes among the 24,
// initial values that fit, named fields unique.
std::string checkMap(const MapDef& map);

}  // namespace bms
