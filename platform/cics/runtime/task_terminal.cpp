// Terminal control and BMS commands of a task: the maps come from the mapset libraries,
// the rendering from bms, the input from the attention that started the task.
#include "bms/mapping.h"
#include "cics/abend_codes.h"
#include "task_impl.h"

namespace cics::detail {

Resp Task::send(bms::Rendering rendering) {
  if (rendering.resp != Resp::Normal) return done(rendering.resp);
  heldOutput_.push_back(std::move(rendering.write));
  return done(Resp::Normal);
}

// A screen that cannot be built has nowhere to go: answering a condition would let the
// program end its task as if it had been sent, and leave the terminal locked for ever.
const bms::CheckedMap& Task::findMap(std::string_view mapset, std::string_view map) {
  const std::string setName(trimmedName(mapset));
  const bms::LoadedMapset* set = region_.findMapset(setName);
  if (!set)
    leave(std::make_exception_ptr(
        AbendUnwind{std::string(abend::kMapsetNotInstalled.code),
                    std::string(abend::kMapsetNotInstalled.meaning) + " " + setName}));
  const bms::CheckedMap* found = set->find(trimmedName(map));
  if (!found)
    leave(std::make_exception_ptr(
        AbendUnwind{std::string(abend::kMapNotInMapset.code), std::string(abend::kMapNotInMapset.meaning) + " " +
                                                                  setName + ": " + std::string(trimmedName(map))}));
  return *found;
}

Resp Task::sendText(const SendTextOptions& o) {
  begin(fn::kSendText);
  if (!setup_.terminal) return done(Resp::InvReq);
  return send(bms::renderText(o));
}

Resp Task::sendMap(const SendMapOptions& o) {
  begin(fn::kSendMap);
  if (!setup_.terminal) return done(Resp::InvReq);
  return send(bms::renderMap(findMap(o.mapset, o.map), o));
}

Resp Task::receiveMap(const ReceiveMapOptions& o) {
  begin(fn::kReceiveMap);
  if (!setup_.input) return done(Resp::MapFail);
  return done(bms::receiveMap(findMap(o.mapset, o.map), *setup_.input, o.into));
}

}  // namespace cics::detail
