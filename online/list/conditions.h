// Selection conditions of the record list: their preparation before a browse and the test
// of one record against them.
//
// A condition compares a run of record bytes from a 1-based start position with a value
// typed as characters ('C') or hexadecimal digits ('X'). The prepared value is kept as a
// string of hexadecimal digit characters; the record test compares as if the record were
// written out in such digits, but byte by byte (half-byte by half-byte for 'X'): bytes
// order as unsigned values and a record that ends inside the compared range is lower from
// its first missing byte on.
//
// The key-sequenced list also recognises key conditions (those that start at the key
// position): their byte forms give a start key, and the highest of them may end the
// browse once the keys, which arrive in ascending order, have passed its value.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace recordlist {

inline constexpr int kConditionValueLength = 37;
inline constexpr int kConditionHexLength = 74;
inline constexpr int kConditionStartKeyLength = 100;

struct ConditionInput {
  char type = ' ';       // 'C' characters, 'X' hexadecimal digits, blank: no condition
  int length = 0;        // characters (or digits) typed between the quotes
  std::string value;     // as typed, without the quotes
  int start = 0;         // 1-based record position of the first compared byte
  std::string op;        // "EQ", "LT", "GT", "GE", "LE", "NE"
  bool present() const { return static_cast<unsigned char>(type) > 0x20; }
};

struct Selection {
  std::array<ConditionInput, 3> conditions;
  std::array<std::string, 2> connectors;  // "AND" or "OR " between 1 and 2, 2 and 3
  bool anyPresent() const;
  bool anyOr() const;
};

struct PreparedConditions {
  std::array<std::string, 3> hex;       // the value as hexadecimal digit characters, 74
  std::array<std::string, 3> bytes;     // byte form of a key condition, 37, blank-padded
  std::array<int, 3> byteCount{};       // significant bytes of `bytes`; 0 unless on the key
  std::array<bool, 3> onKey{};
  int lowKey = 0;                       // 1-3: the key condition with the lowest byte form
  int highKey = 0;                      // 1-3: the one with the highest; 0 = none
};

struct Preparation {
  PreparedConditions prepared;
  std::string conditionStartKey;  // 100 bytes: the low key condition's bytes, then X'00'
};

// keySequenced false: the relative-record list, which has no key conditions. Starts from a
// clean state, so nothing of an earlier list's key conditions survives.
Preparation prepareConditions(const Selection& selection, int keyPosition, int keyLength,
                              bool keySequenced);

// The key a new key-sequenced list starts from: the typed start key, else the start key of
// a key condition that only "AND" joins to the others and that can be met from its value
// on ("EQ", "GT", "GE"), else low-values. keyLength bytes.
std::string browseStartKey(std::string_view typedStartKey, const Selection& selection,
                           const PreparedConditions& prepared, std::string_view conditionStartKey,
                           int keyLength);

using ConditionsMet = std::array<bool, 3>;

struct KeyPretest {
  ConditionsMet met{true, true, true};
  bool browseEnds = false;  // no later key can satisfy the high key condition
};

// Key-sequenced list: tests the key conditions against the record's key. A condition is
// marked as failing only where the record test would fail it too: where the key's bytes
// decide the comparison (a value longer than the key, equal to it as far as it goes, is left
// to the record test). The early end is only claimed where no later key can satisfy the high
// key condition, and only when no connector is "OR ": otherwise a later record may still
// qualify through another condition.
KeyPretest keyConditionPretest(const Selection& selection, const PreparedConditions& prepared,
                               std::span<const char> key);

// The comparison a condition asks for; Other never rejects a record.
enum class Operator { Lt, Eq, Gt, Ge, Le, Ne, Other };
Operator operatorOf(std::string_view op);

// Which conditions are present and how their connectors join them.
enum class Combination { None, First, FirstAndSecond, FirstOrSecond, AllThree, FirstOrSecondAndThird,
                         FirstAndSecondOrThird, AnyOfThree, Never };
Combination combinationOf(const Selection& selection);
// Whether the selection holds when the conditions named by `failed` fail (bit n: condition
// n+1) and the others hold. Inline: a walk asks it of every record.
inline bool holdsUnless(Combination combination, unsigned failed) {
  const bool m0 = (failed & 1u) == 0, m1 = (failed & 2u) == 0, m2 = (failed & 4u) == 0;
  switch (combination) {
    case Combination::None: return true;
    case Combination::First: return m0;
    case Combination::FirstAndSecond: return m0 && m1;
    case Combination::FirstOrSecond: return m0 || m1;
    case Combination::AllThree: return m0 && m1 && m2;
    case Combination::FirstOrSecondAndThird: return m0 || (m1 && m2);
    case Combination::FirstAndSecondOrThird: return (m0 && m1) || m2;
    case Combination::AnyOfThree: return m0 || m1 || m2;
    case Combination::Never: break;
  }
  return false;
}
// The same from the conditions' flags.
inline bool holds(Combination combination, const ConditionsMet& m) {
  return holdsUnless(combination, (m[0] ? 0u : 1u) | (m[1] ? 0u : 2u) | (m[2] ? 0u : 4u));
}

// The full test of a record against every present condition, with the conditions in the
// form it compares, built once for the many records of a walk.
class RecordTest {
 public:
  RecordTest() = default;
  RecordTest(const Selection& selection, const PreparedConditions& prepared);

  // `record` is as long as the record read.
  ConditionsMet operator()(std::span<const char> record) const;
  // Whether the record meets the selection, its flags combined through the connectors:
  // holds(operator()(record)), without the flags passing through memory and with the
  // comparisons of the walk's fast form.
  bool passes(std::span<const char> record) const { return (outcomes_ >> failures(record)) & 1u; }
  // conditionsHold for the selection the test was built from.
  bool holds(const ConditionsMet& met) const { return recordlist::holds(combination_, met); }
  bool holdsWhenAllMet() const { return (outcomes_ & 1u) != 0; }

 private:
  struct Condition {
    std::size_t index = 0;  // of its flag in ConditionsMet
    char type = ' ';        // 'C' or 'X'
    int start = 0;          // 1-based
    Operator op = Operator::Other;
    std::string value;      // 'C': the value's bytes; 'X': its digits as prepared
    // 'C': the record length from which the record holds every compared byte (none when
    // the start lies before the record), so that most records are compared in one step.
    std::size_t wholeFrom = 0;
  };
  static bool wholeBytesHold(const Condition& c, const char* at);
  // Bit n set: the record fails the condition n+1. The walk's form, and the general one it
  // falls back on, which operator() uses.
  unsigned failures(std::span<const char> record) const;
  unsigned generalFailures(std::span<const char> record) const;
  // The conditions that test records, in order: a record is tested against these alone.
  std::array<Condition, 3> tested_;
  std::size_t testedCount_ = 0;
  Combination combination_ = Combination::None;
  // Bit f: whether the selection holds when the conditions of the bits of f fail.
  unsigned outcomes_ = 0xFF;
};

// The same test on its own, for a single record.
ConditionsMet testRecordConditions(const Selection& selection, const PreparedConditions& prepared,
                                   std::span<const char> record);

// The flags combined through the connectors ("AND" binds tighter than "OR ").
bool conditionsHold(const Selection& selection, const ConditionsMet& met);

}  // namespace recordlist
