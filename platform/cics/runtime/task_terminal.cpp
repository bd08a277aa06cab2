// Terminal control and BMS commands of a task: the maps come from the mapset libraries,
// the rendering from bms, the input from the attention that started the task.
#include "bms/mapping.h"
#include "task_impl.h"

namespace cics::detail {

Resp Task::send(const bms::Rendering& rendering) {
  if (rendering.resp != Resp::Normal) return done(rendering.resp);
  setup_.terminal(rendering.write);
  return done(Resp::Normal);
}

const bms::MapDef* Task::findMap(std::string_view mapset, std::string_view map) {
  const bms::MapsetDef* set = region_.findMapset(trimmedName(mapset));
  return set ? set->find(trimmedName(map)) : nullptr;
}

Resp Task::sendText(const SendTextOptions& o) {
  begin(fn::kSendText);
  if (!setup_.terminal) return done(Resp::InvReq);
  return send(bms::renderText(o));
}

Resp Task::sendMap(const SendMapOptions& o) {
  begin(fn::kSendMap);
  if (!setup_.terminal) return done(Resp::InvReq);
  const bms::MapDef* map = findMap(o.mapset, o.map);
  if (!map) return done(Resp::InvReq);
  return send(bms::renderMap(*map, o));
}

Resp Task::receiveMap(const ReceiveMapOptions& o) {
  begin(fn::kReceiveMap);
  if (!setup_.input) return done(Resp::MapFail);
  const bms::MapDef* map = findMap(o.mapset, o.map);
  if (!map) return done(Resp::InvReq);
  return done(bms::receiveMap(*map, *setup_.input, o.into));
}

}  // namespace cics::detail
