/*
 * Queues of numbered items are spread over shards by a hash of the queue name, each shard with its
 * own mutex. A command checks the name, strips its trailing blanks to get the map key, and works
 * under that one shard's lock, so commands on different shards do not wait for each other. The
 * read position belongs to the queue, not to a reader, so everyone reading "next" from a queue
 * shares it.
 */
#include "cics/temp_storage.h"

#include <algorithm>
#include <cstring>

namespace cics {

// The length test counts trailing blanks too: "Q" padded to nine characters is refused, not
// trimmed. An empty or all-blank name fails the first test.
bool TempStorage::validName(std::string_view queue) {
  const std::size_t end = queue.find_last_not_of(' ');
  return end != std::string_view::npos && queue.size() <= 8;
}

// For an all-blank name npos + 1 wraps to 0 and the key is empty; "RLQ1    " gives 3 + 1 = 4
// characters.
std::string TempStorage::key(std::string_view queue) {
  return std::string(queue.substr(0, queue.find_last_not_of(' ') + 1));
}

TempStorage::Shard& TempStorage::shardOf(std::string_view key) const {
  return shards_[std::hash<std::string_view>{}(key) % kShards];
}

Resp TempStorage::writeq(const WriteqOptions& o) {
  if (!validName(o.queue)) return Resp::InvReq;
  // An empty FROM with length 0 still gives 0 here and ends in LengErr, so no stored item is
  // empty.
  const int length = o.length == 0 ? static_cast<int>(o.from.size()) : o.length;
  if (length < 1 || length > kMaxItemLength || static_cast<std::size_t>(length) > o.from.size())
    return Resp::LengErr;
  std::string data(o.from.data(), static_cast<std::size_t>(length));

  const std::string name = key(o.queue);
  Shard& shard = shardOf(name);
  std::lock_guard lock(shard.mutex);
  if (o.rewrite) {
    auto it = shard.queues.find(name);
    if (it == shard.queues.end()) return Resp::QIdErr;
    // A rewrite without an item pointer becomes item 0 and is answered with ItemErr.
    const int item = o.item ? *o.item : 0;
    if (item < 1 || item > static_cast<int>(it->second.items.size())) return Resp::ItemErr;
    it->second.items[static_cast<std::size_t>(item - 1)] = std::move(data);
    return Resp::Normal;
  }
  Queue& q = shard.queues[name];
  if (q.items.size() >= kMaxItems) return Resp::NoSpace;
  q.items.push_back(std::move(data));
  if (o.item) *o.item = static_cast<int>(q.items.size());
  return Resp::Normal;
}

Resp TempStorage::readq(const ReadqOptions& o) {
  if (!validName(o.queue)) return Resp::InvReq;
  const std::string name = key(o.queue);
  Shard& shard = shardOf(name);
  std::lock_guard lock(shard.mutex);
  auto it = shard.queues.find(name);
  if (it == shard.queues.end()) return Resp::QIdErr;
  Queue& q = it->second;
  const int count = static_cast<int>(q.items.size());
  if (o.numitems) *o.numitems = count;
  // After item 2 was read, 0 asks for item 3. A failed read leaves the position where it was.
  const int item = o.item > 0 ? o.item : q.lastRead + 1;
  if (item < 1 || item > count) return Resp::ItemErr;
  // The position moves even if the item is cut short below, so the next read goes on to the
  // following item.
  q.lastRead = item;

  const std::string& data = q.items[static_cast<std::size_t>(item - 1)];
  // LENGTH never lets more than the INTO area be written.
  std::size_t room = o.into.size();
  if (o.length) room = std::min(room, static_cast<std::size_t>(std::max(*o.length, 0)));
  const std::size_t moved = std::min(data.size(), room);
  std::memcpy(o.into.data(), data.data(), moved);
  if (o.length) *o.length = static_cast<int>(data.size());
  return data.size() > room ? Resp::LengErr : Resp::Normal;
}

Resp TempStorage::deleteq(std::string_view queue) {
  if (!validName(queue)) return Resp::InvReq;
  const std::string name = key(queue);
  Shard& shard = shardOf(name);
  std::lock_guard lock(shard.mutex);
  return shard.queues.erase(name) ? Resp::Normal : Resp::QIdErr;
}

int TempStorage::itemCount(std::string_view queue) const {
  const std::string name = key(queue);
  const Shard& shard = shardOf(name);
  std::lock_guard lock(shard.mutex);
  auto it = shard.queues.find(name);
  return it == shard.queues.end() ? 0 : static_cast<int>(it->second.items.size());
}

int TempStorage::deleteTerminalQueues(std::string_view terminalId, std::span<const std::string> otherTerminals) {
  const std::string id = key(terminalId);
  // An empty suffix matches every name and would delete every queue.
  if (id.empty()) return 0;
  const auto endsIn = [](std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
  };
  int deleted = 0;
  for (Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    // A queue ending in "T001" also ends in "01"; if "T001" is among the others, deleting for "01"
    // keeps it. The list must not hold the id itself, or nothing would be deleted.
    deleted += static_cast<int>(std::erase_if(shard.queues, [&](const auto& entry) {
      const std::string_view name = entry.first;
      return endsIn(name, id) && std::none_of(otherTerminals.begin(), otherTerminals.end(),
                                              [&](const std::string& other) { return endsIn(name, other); });
    }));
  }
  return deleted;
}

}  // namespace cics
