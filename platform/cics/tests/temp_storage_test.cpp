/*
 * Exercises the queue commands through their response codes, the bytes moved and the LENGTH handed
 * back. Each test builds its own store, so no queue or read position carries over from one test to
 * another. Two helpers wrap the option structures, and the tests call the store directly where
 * they need a rewrite, a wrong length or a buffer of their own.
 */
#include "cics/temp_storage.h"

#include <gtest/gtest.h>

#include <string>

namespace cics {
namespace {

Resp append(TempStorage& ts, std::string_view queue, std::string_view data, int* item = nullptr) {
  return ts.writeq({.queue = queue, .from = data, .length = static_cast<int>(data.size()), .item = item});
}

struct Read {
  Resp resp;
  std::string data;  // the bytes moved
  int length;        // LENGTH afterwards
};

// The data is cut to the smaller of the room given and the LENGTH returned: room 4 and a ten-byte
// item give four bytes. When the read fails before moving anything, data holds the filler dots, so
// only resp means something then.
Read readItem(TempStorage& ts, std::string_view queue, int item, int room) {
  std::string into(16, '.');
  int length = room;
  const Resp r = ts.readq({.queue = queue, .into = into, .length = &length, .item = item});
  return {r, into.substr(0, static_cast<std::size_t>(std::min(room, length))), length};
}

TEST(TempStorage, ItemsNumberFromOneAndReadByItemOrNext) {
  TempStorage ts;
  int item = 0;
  ASSERT_EQ(append(ts, "RLQ1T001", "first", &item), Resp::Normal);
  EXPECT_EQ(item, 1);
  ASSERT_EQ(append(ts, "RLQ1T001", "second", &item), Resp::Normal);
  EXPECT_EQ(item, 2);
  ASSERT_EQ(append(ts, "RLQ1T001", "third", &item), Resp::Normal);
  EXPECT_EQ(item, 3);

  EXPECT_EQ(readItem(ts, "RLQ1T001", 2, 16).data, "second");
  EXPECT_EQ(readItem(ts, "RLQ1T001", 0, 16).data, "third");  // NEXT follows the last ITEM read
  // The position is now 3, so this asks for item 4 of 3.
  EXPECT_EQ(readItem(ts, "RLQ1T001", 0, 16).resp, Resp::ItemErr);

  int rewritten = 1;
  // A rewrite replaces the item in place, which is why the count below is still 3.
  ASSERT_EQ(ts.writeq({.queue = "RLQ1T001", .from = {"FIRST", 5}, .length = 5, .item = &rewritten, .rewrite = true}),
            Resp::Normal);
  EXPECT_EQ(readItem(ts, "RLQ1T001", 1, 16).data, "FIRST");
  EXPECT_EQ(ts.itemCount("RLQ1T001"), 3);
  // Trailing blanks do not make another queue.
  EXPECT_EQ(ts.itemCount("RLQ1    "), 0);
  // Written with the padded name and counted with the bare one: both must lead to the same key.
  ASSERT_EQ(append(ts, "RLQ1    ", "x"), Resp::Normal);
  EXPECT_EQ(ts.itemCount("RLQ1"), 1);
  EXPECT_EQ(ts.deleteq("RLQ1T001"), Resp::Normal);
  EXPECT_EQ(ts.itemCount("RLQ1T001"), 0);
}

TEST(TempStorage, ConditionsComeWhereTheyShould) {
  TempStorage ts;
  ASSERT_EQ(append(ts, "Q", "0123456789"), Resp::Normal);
  // Queue Q holds one item, so 2 is the first number past its end. For the missing queue the same
  // number must give QIdErr, since the queue is looked up before the item is checked.
  int beyond = 2;
  // All the calls run while this table is being built, in the order listed. Each is refused, so Q
  // keeps its single item for the cases after it.
  const struct {
    const char* what;
    Resp got;
    Resp expected;
  } cases[] = {
      {"read of a missing queue", readItem(ts, "NOQUEUE", 1, 16).resp, Resp::QIdErr},
      {"delete of a missing queue", ts.deleteq("NOQUEUE"), Resp::QIdErr},
      {"rewrite of a missing queue",
       ts.writeq({.queue = "NOQUEUE", .from = {"x", 1}, .length = 1, .item = &beyond, .rewrite = true}), Resp::QIdErr},
      {"read beyond the end", readItem(ts, "Q", 2, 16).resp, Resp::ItemErr},
      {"rewrite beyond the end",
       ts.writeq({.queue = "Q", .from = {"x", 1}, .length = 1, .item = &beyond, .rewrite = true}), Resp::ItemErr},
      {"name of nine characters", append(ts, "NINECHARS", "x"), Resp::InvReq},
      {"blank name", append(ts, "    ", "x"), Resp::InvReq},
      {"length beyond FROM", ts.writeq({.queue = "Q", .from = {"x", 1}, .length = 2}), Resp::LengErr},
      {"negative length", ts.writeq({.queue = "Q", .from = {"x", 1}, .length = -1}), Resp::LengErr},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(TempStorage, ShortLengthMovesThatMuchAndGivesTheItemsLength) {
  TempStorage ts;
  ASSERT_EQ(append(ts, "Q", "0123456789"), Resp::Normal);
  const Read r = readItem(ts, "Q", 1, 4);
  EXPECT_EQ(r.resp, Resp::LengErr);
  EXPECT_EQ(r.length, 10);
  EXPECT_EQ(r.data, "0123");
  // A LENGTH larger than the INTO area moves no more than the area holds.
  std::string guarded = "....GUARD";
  // LENGTH claims 100 bytes but the span covers 4, so min(4, 100) = 4 bytes may move. The GUARD
  // text lies directly behind the span and would change if LENGTH alone were believed.
  int length = 100;
  EXPECT_EQ(ts.readq({.queue = "Q", .into = std::span<char>(guarded.data(), 4), .length = &length, .item = 1}),
            Resp::LengErr);
  EXPECT_EQ(guarded, "0123GUARD");
}

TEST(TempStorage, QueueHoldsAtMost32767Items) {
  TempStorage ts;
  // The loop fills the queue exactly to its limit; the append after it must be refused and leave
  // the count unchanged.
  for (int i = 0; i < TempStorage::kMaxItems; ++i) ASSERT_EQ(append(ts, "FULL", "x"), Resp::Normal);
  EXPECT_EQ(append(ts, "FULL", "x"), Resp::NoSpace);
  EXPECT_EQ(ts.itemCount("FULL"), 32767);
}

}  // namespace
}  // namespace cics
