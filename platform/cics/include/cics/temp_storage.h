// Temporary storage: named queues of items shared by every task of the server.
//
// A queue name is up to 8 characters; trailing blanks do not count ("AB" and "AB      "
// are one queue). Items are numbered from 1. READQ NEXT reads the item after the one last
// read from that queue by any task (READQ ITEM n sets that position to n), the way all
// terminals share a queue. Thread-safe: the queues are spread over shards, each with its
// own lock, so that tasks of different terminals seldom wait for each other here.
#pragma once

#include <array>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cics/api.h"

namespace cics {

class TempStorage {
 public:
  static constexpr int kMaxItems = 32767;
  static constexpr int kMaxItemLength = 32763;

  // WRITEQ TS. Appends and sets *item to the new item's number, or with options.rewrite
  // replaces item *item. length 0 writes the whole FROM area.
  // INVREQ bad queue name; LENGERR length not within 1..kMaxItemLength or beyond FROM;
  // QIDERR rewrite of a queue that does not exist; ITEMERR rewrite of an item not in it;
  // NOSPACE the queue already holds kMaxItems items.
  Resp writeq(const WriteqOptions& options);

  // READQ TS. *length in: the most to move (no length: the INTO area's size); out: the
  // item's length. An item longer than that moves as many bytes and answers LENGERR.
  // QIDERR no such queue; ITEMERR the item (or the next one) is beyond the end.
  Resp readq(const ReadqOptions& options);

  // DELETEQ TS. QIDERR no such queue.
  Resp deleteq(std::string_view queue);

  // Number of items in a queue, 0 when it does not exist (for tests and the operator).
  int itemCount(std::string_view queue) const;

  // Deletes the queues a terminal leaves: every queue whose name ends in `terminalId`,
  // except those that end in one of `otherTerminals` (ids that end in it: "XT1" keeps
  // its queues when "T1" goes). Returns how many were deleted.
  int deleteTerminalQueues(std::string_view terminalId, std::span<const std::string> otherTerminals);

 private:
  struct Queue {
    std::vector<std::string> items;
    int lastRead = 0;  // item number READQ NEXT read last
  };
  struct Shard {
    mutable std::mutex mutex;
    std::map<std::string, Queue, std::less<>> queues;
  };
  static constexpr std::size_t kShards = 16;
  static bool validName(std::string_view queue);
  static std::string key(std::string_view queue);
  Shard& shardOf(std::string_view key) const;

  mutable std::array<Shard, kShards> shards_;
};

}  // namespace cics
