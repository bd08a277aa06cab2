// RECEIVE MAP: from the fields an attention key sent back to a program's symbolic map.
#include <algorithm>
#include <cstring>

#include "bms/mapping.h"
#include "symbolic_fields.h"

namespace bms {

cics::Resp receiveMap(const MapDef& map, const Inbound& input, std::span<char> symbolic) {
  return receiveMap(CheckedMap(map), input, symbolic);
}

cics::Resp receiveMap(const CheckedMap& checked, const Inbound& input, std::span<char> symbolic) {
  const MapDef& map = *checked.definition;
  if (symbolic.size() < static_cast<std::size_t>(symbolicLength(map))) return cics::Resp::LengErr;
  if (!checked.sound) return cics::Resp::InvReq;
  const auto sentFor = [&input](const FieldDef& f) -> const InField* {
    for (const InField& in : input.fields)
      if (in.position == f.position) return &in;
    return nullptr;
  };
  const std::vector<PlacedField>& placed = checked.placed;
  // Nothing of this map came back (a short read, no modified field, or an unformatted
  // screen): the program keeps its symbolic map as it was.
  if (std::none_of(placed.begin(), placed.end(),
                   [&](const PlacedField& p) { return sentFor(*p.def) != nullptr; }))
    return cics::Resp::MapFail;

  for (const PlacedField& p : placed) {
    if (!p.named()) continue;
    const FieldDef& f = *p.def;
    char* header = symbolic.data() + p.offset;
    char* data = header + kFieldHeaderLength;
    std::int16_t length = 0;
    if (const InField* in = sentFor(f)) {
      const std::size_t n = std::min(in->data.size(), static_cast<std::size_t>(f.length));
      std::memcpy(data, in->data.data(), n);
      std::memset(data + n, ' ', static_cast<std::size_t>(f.length) - n);
      length = static_cast<std::int16_t>(n);
    } else {
      std::memset(data, '\0', static_cast<std::size_t>(f.length));
    }
    std::memcpy(header, &length, sizeof length);
    header[2] = '\0';
  }
  return cics::Resp::Normal;
}

}  // namespace bms
