// Temporary storage: named queues of items shared by every task of the server.
//
// A queue name is up to 8 characters; trailing blanks do not count ("AB" and "AB      "
// are one queue). Items are numbered from 1. READQ NEXT reads the item after the one last
// read from that queue by any task (READQ ITEM n sets that position to n), the way all
// terminals share a queue. Thread-safe.
#pragma once

#include <map>
#include <mutex>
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

 private:
  struct Queue {
    std::vector<std::string> items;
    int lastRead = 0;  // item number READQ NEXT read last
  };
  static bool validName(std::string_view queue);
  static std::string key(std::string_view queue);

  mutable std::mutex mutex_;
  std::map<std::string, Queue, std::less<>> queues_;
};

}  // namespace cics
