// What the two pick-list programs share on their screen: the list frame (title, heading, PF
// line), the first page of a new list, filling a page from a queue item, paging with PF7 /
// PF8, locating a name with PF5 and showing the chosen line bright.
//
// The list lives in the program's list queue (prefix + terminal id) and in three counters
// of the SessionCommarea: firstItemOnPage, lastItemOnPage (one past the last entry shown)
// and itemsWritten.
#pragma once

#include <cstdint>

#include <optional>
#include <string>
#include <string_view>

#include "online/condition_text.h"
#include "online/conversation.h"
#include "picklist/list_building.h"

namespace picklist {

namespace message {
inline constexpr std::string_view kNoMore = "NO MORE";
inline constexpr std::string_view kCommandUnrecognized = "COMMAND UNRECOGNIZED";
inline constexpr std::string_view kValueTooBig = "INVALID COMMAND OR VALUE TOO BIG";
inline constexpr std::string_view kNotFound = "NOT FOUND";
inline constexpr std::string_view kReadQueueError = "READ Q ERROR";
}  // namespace message

// What a program tells its pick list about itself.
struct PickListSetup {
  ListKind kind;
  std::string_view queuePrefix;            // RLQA or RLN1
  const online::ConditionSubset* conditions;
  std::string_view pfLine;
  std::string_view locatePrompt;  // PF5 with nothing typed
  // How many positions of the command field name what PF5 locates; 0: all of them.
  std::size_t locateLength = 0;
};

// The 4-character form of the counters on the screen: leading zeros blank, modulo 10000.
std::string counterText(long long value);

class PickList {
 public:
  PickList(online::Conversation& c, const PickListSetup& setup);

  ListKind kind() const { return setup_.kind; }
  int firstItemOnPage() const;
  int lastItemOnPage() const;
  int itemsWritten() const;

  // Title, heading and PF line of the list's kind.
  void showFrame();
  // Builds the list into the (deleted) queue and shows its first page and counters. False
  // when no entry passed the tests: nothing is set then.
  bool build(std::string_view genericName);

  // READQ of item `item` (LENGTH 100); the response is also the conversation's.
  cics::Resp readItem(int item, ListEntry& entry);
  // Reads item `item` and fills the page from it; false (the page untouched) when that
  // read failed.
  bool fillPageFrom(int item);
  // The screen after a key that brought no screen data back: the page the counters name.
  void redisplay();

  // What every key on a shown list starts with: the frame (the page again when the key
  // brought no screen data back), and the command field with its leading blanks removed.
  void takeInput();
  // A key the program does not take.
  void keyNotDefined();
  std::string command() const;
  // Nothing above the blank in it (X'00' is what an untouched field brings back).
  bool commandIsBlank() const;
  void clearCommand();
  // Message line := text, the command field bright, the cursor on it.
  void refuseCommand(std::string_view text);

  // PF7 / PF8.
  void page(bool down);
  // PF5: the page that shows the name typed, or the entry after it, with the message line
  // cleared, and the command field cleared. Nothing typed: the prompt. Ends the task itself
  // (the screen sent, the conversation continued) when nothing is found or the queue
  // cannot be read.
  void locate();
  // The keys every pick list takes alike: PF7 / PF8 page, PF5 locates. False for any
  // other key, which the program dispatches itself.
  bool takeListKey(std::uint8_t aid);

  // The line that shows `item`, when it is on the page, becomes bright.
  void highlight(int item);
  // The condition name of `resp` on the second message line.
  void showCondition(cics::Resp resp);

 private:
  void fillPage(int first, ListEntry entry);
  void setCounter(std::string_view field, long long value);
  std::optional<int> requestedFirstItem(bool down);
  void locateTyped();
  std::optional<std::string> fileCandidate(const std::string& command);
  std::optional<std::string> layoutCandidate(const std::string& command, bool& keyRestBlank);
  [[noreturn]] void notFound();
  [[noreturn]] void queueUnreadable(cics::Resp resp);

  online::Conversation& c_;
  PickListSetup setup_;
  std::string queue_;
};

}  // namespace picklist
