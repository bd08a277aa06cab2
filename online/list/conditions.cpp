#include "conditions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "bytes/key.h"
#include "online/record_display.h"

namespace recordlist {
namespace {

// The trailing blank is part of the connector: comparisons are exact, so "OR" without it does not
// match.
constexpr std::string_view kOr = "OR ";

// The result is used as a substring length and loop bound over values padded to
// kConditionValueLength, so it must stay within 0 to 37.
int clampLength(int length) { return std::clamp(length, 0, kConditionValueLength); }

// Upper-case digits only: a blank, a lower-case letter or any other character counts as 0, so "4a"
// would become X'40'.
int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return 0;
}

// Unsigned comparison of a and b, the shorter blank-padded to the longer: <0, 0, >0.
int compareBlankPadded(std::string_view a, std::string_view b) {
  // Running to the longer length makes "AB" equal to "AB  ", while "AB" is higher than "AB"
  // followed by X'00', because the missing byte counts as a blank.
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Whether `relation` (record side compared with the value: <0, 0, >0) satisfies op.
// An unknown operator is treated as holding, so that it never rejects a record.
bool operatorHolds(Operator op, int relation) {
  switch (op) {
    case Operator::Lt: return relation < 0;
    case Operator::Eq: return relation == 0;
    case Operator::Gt: return relation > 0;
    case Operator::Ge: return relation >= 0;
    case Operator::Le: return relation <= 0;
    case Operator::Ne: return relation != 0;
    case Operator::Other: break;
  }
  return true;
}

// Record bytes from the 1-based position `start` against `value`, a position the record
// does not reach lower than every byte: <0, 0, >0. The same order as the record's digits
// against the value's digits.
int compareRecordBytes(std::span<const char> record, int start, std::string_view value) {
  if (start >= 1 && static_cast<std::size_t>(start - 1) + value.size() <= record.size()) {  // all there
    const int c = bytes::compareKeys(record.subspan(static_cast<std::size_t>(start - 1), value.size()), value);
    return (c > 0) - (c < 0);
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    const long position = start + static_cast<long>(i);
    if (position < 1 || position > static_cast<long>(record.size())) return -1;
    const auto x = static_cast<unsigned char>(record[static_cast<std::size_t>(position - 1)]);
    const auto y = static_cast<unsigned char>(value[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The record's hexadecimal digits from the 1-based position `start`, the first `skipped`
// of them left out, against `digits`; a position the record does not reach gives blanks.
int compareRecordDigits(std::span<const char> record, int start, std::size_t skipped, std::string_view digits) {
  static constexpr char kDigit[] = "0123456789ABCDEF";
  // Even nibbles are the high half of a byte, odd ones the low half. With skipped 1, record
  // X'1234' from start 1 is read as 2, 3, 4, so digits "23" match across the byte boundary.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t nibble = i + skipped;
    const long position = start + static_cast<long>(nibble / 2);
    // A blank orders below the digits 0 to F, so a missing position makes the record lower, unless
    // the value itself has a blank there.
    char d = ' ';
    if (position >= 1 && position <= static_cast<long>(record.size())) {
      const auto byte = static_cast<unsigned char>(record[static_cast<std::size_t>(position - 1)]);
      d = kDigit[nibble % 2 == 0 ? byte >> 4 : byte & 0x0F];
    }
    if (d != digits[i]) return static_cast<unsigned char>(d) < static_cast<unsigned char>(digits[i]) ? -1 : 1;
  }
  return 0;
}

// Also cuts: a string longer than width loses its tail, which browseStartKey relies on to bring
// the 100-byte start key down to the key length.
std::string padded(std::string s, std::size_t width, char pad) {
  s.resize(width, pad);
  return s;
}

// Fills slot n (0 to 2) of p. The hexadecimal form is stored for each condition passed in, the
// byte form only for one that starts on the key.
void prepareCondition(const ConditionInput& c, int keyPosition, int keyLength, bool keySequenced,
                      PreparedConditions& p, int n) {
  const int length = clampLength(c.length);
  // Padding first keeps the indexing below in range when the length exceeds what was typed: "AB"
  // with length 4 is compared as "AB" and two blanks.
  const std::string value = padded(c.value, kConditionValueLength, ' ');
  std::string hex;
  if (c.type == 'X') {
    hex = value.substr(0, static_cast<std::size_t>(length));
  } else if (c.type == 'C') {
    // Two digits a character, so the longest value, 37 characters, exactly fills the 74 digits of
    // kConditionHexLength.
    for (int i = 0; i < length; ++i) {
      const auto digits = online::byteToHexDigits(value[static_cast<std::size_t>(i)]);
      hex += digits[0];
      hex += digits[1];
    }
  }
  p.hex[n] = padded(hex, kConditionHexLength, ' ');

  // Leaving here keeps onKey false and byteCount 0, so the condition takes no part in the start
  // key or the pre-test; its digits are already stored for the record test.
  if (!keySequenced || c.start != keyPosition || (c.type != 'C' && c.type != 'X')) return;
  std::string valueBytes;
  if (c.type == 'C') {
    valueBytes = value.substr(0, static_cast<std::size_t>(length));
  } else {
    // For digits "A1F" with length 3 this yields the single byte X'A1'.
    for (int i = 0; i + 1 < length; i += 2)  // an odd last digit has no byte of its own
      valueBytes += static_cast<char>(hexValue(value[static_cast<std::size_t>(i)]) * 16 +
                                      hexValue(value[static_cast<std::size_t>(i + 1)]));
  }
  // Bytes beyond the key are not counted: a 6-character value on a 4-byte key gives 4. A single
  // hexadecimal digit gives 0, yet the condition is still marked as on the key.
  p.byteCount[n] = std::min(std::max(keyLength, 0), static_cast<int>(valueBytes.size()));
  p.bytes[n] = padded(valueBytes.substr(0, static_cast<std::size_t>(p.byteCount[n])),
                      kConditionValueLength, ' ');
  p.onKey[n] = true;
}

// Lowest and highest of the key conditions, equal values resolved as the list always has.
void chooseKeyConditions(PreparedConditions& p) {
  const auto& b = p.bytes;
  // Conditions are numbered 1 to 3 here, as in lowKey and highKey, where 0 means none; the arrays
  // are indexed from 0.
  auto less = [&](int x, int y) { return compareBlankPadded(b[x - 1], b[y - 1]) < 0; };
  auto lessEq = [&](int x, int y) { return !less(y, x); };
  const bool k1 = p.onKey[0], k2 = p.onKey[1], k3 = p.onKey[2];
  auto set = [&](int low, int high) {
    p.lowKey = low;
    p.highKey = high;
  };
  if (k1 && k2 && k3) {
    // Each row is an ascending order to try, and the first that fits wins, so the row sequence
    // settles ties. Values A, C, B fit {1, 3, 2}: low 1, high 2. Three equal values fit the first
    // row: low 3, high 1.
    static constexpr int kOrders[6][3] = {{3, 2, 1}, {3, 1, 2}, {1, 3, 2},
                                          {1, 2, 3}, {2, 3, 1}, {2, 1, 3}};
    for (const auto& o : kOrders)
      if (lessEq(o[0], o[1]) && lessEq(o[1], o[2])) return set(o[0], o[2]);
  } else if (k1 && k2) {
    // On equal values this pair gives low 1 and high 2, whereas the two pairs below give condition
    // 3 as the low one. Reordering the operands would change which operator sets the start key.
    less(2, 1) ? set(2, 1) : set(1, 2);
  } else if (k2 && k3) {
    less(2, 3) ? set(2, 3) : set(3, 2);
  } else if (k1 && k3) {
    less(1, 3) ? set(1, 3) : set(3, 1);
  } else {
    // A lone key condition is both lowest and highest; with none, both numbers stay 0.
    for (int n = 1; n <= 3; ++n)
      if (p.onKey[n - 1]) set(n, n);
  }
}

// The record's digits from the key's first byte against a condition's digits, as far as the
// key's digits decide it: <0, 0, >0; nullopt when the value's digits reach past the key's
// before they differ, so that the bytes after the key decide.
std::optional<int> keyRelation(std::string_view keyDigits, std::string_view valueDigits) {
  const std::size_t n = std::min(keyDigits.size(), valueDigits.size());
  for (std::size_t i = 0; i < n; ++i)
    if (keyDigits[i] != valueDigits[i])
      return static_cast<unsigned char>(keyDigits[i]) < static_cast<unsigned char>(valueDigits[i]) ? -1 : 1;
  if (valueDigits.size() > keyDigits.size()) return std::nullopt;
  return 0;
}

// Key pre-test of one key condition: whether the key alone shows that the record test will
// turn the record away, and whether no later key, keys coming in ascending order, can make
// the condition hold.
struct PretestOutcome {
  bool fails = false;
  bool passed = false;
};

PretestOutcome pretestOne(const ConditionInput& condition, std::string_view valueDigits, std::string_view keyDigits) {
  const Operator op = operatorOf(condition.op);
  const std::optional<int> aligned = keyRelation(keyDigits, valueDigits);
  if (condition.type == 'X') {
    // Digits that fail from the first byte's high half may hold from its low half; and that
    // comparison follows no order of the keys, so it never ends the browse.
    const std::optional<int> shifted = keyRelation(std::string_view(keyDigits).substr(1), valueDigits);
    return {.fails = aligned && shifted && !operatorHolds(op, *aligned) && !operatorHolds(op, *shifted)};
  }
  if (!aligned) return {};
  const bool passed = (op == Operator::Lt && *aligned >= 0) ||
                      ((op == Operator::Eq || op == Operator::Le) && *aligned > 0);
  return {.fails = !operatorHolds(op, *aligned), .passed = passed};
}

}  // namespace

bool Selection::anyPresent() const {
  return std::any_of(conditions.begin(), conditions.end(),
                     [](const ConditionInput& c) { return c.present(); });
}

// Looks at both connectors even when the condition after one is blank. An "OR " there still
// switches off the start from a condition value and the early end.
bool Selection::anyOr() const { return connectors[0] == kOr || connectors[1] == kOr; }

Preparation prepareConditions(const Selection& selection, int keyPosition, int keyLength,
                              bool keySequenced) {
  Preparation result;
  PreparedConditions& p = result.prepared;
  // Blank slots get full-width blank strings too, so later code can take views and substrings
  // without checking for empty ones.
  for (int n = 0; n < 3; ++n) {
    p.hex[n] = std::string(kConditionHexLength, ' ');
    p.bytes[n] = std::string(kConditionValueLength, ' ');
    if (selection.conditions[n].present())
      prepareCondition(selection.conditions[n], keyPosition, keyLength, keySequenced, p, n);
  }
  result.conditionStartKey.assign(kConditionStartKeyLength, '\0');
  if (keySequenced && selection.anyPresent()) {
    chooseKeyConditions(p);
    if (p.lowKey != 0) {
      const int n = p.lowKey - 1;
      // At most 37 bytes go into the 100 zero bytes. A byteCount of 0 copies nothing and leaves
      // the start key at low-values.
      std::memcpy(result.conditionStartKey.data(), p.bytes[n].data(),
                  static_cast<std::size_t>(p.byteCount[n]));
    }
  }
  return result;
}

std::string browseStartKey(std::string_view typedStartKey, const Selection& selection,
                           const PreparedConditions& prepared, std::string_view conditionStartKey,
                           int keyLength) {
  const auto length = static_cast<std::size_t>(std::max(keyLength, 0));
  // A typed key counts only if it orders above blanks, so an empty or all-blank entry falls
  // through to the conditions.
  if (compareBlankPadded(typedStartKey, "") > 0) return padded(std::string(typedStartKey), length, ' ');
  if (prepared.lowKey != 0) {
    const std::string& op = selection.conditions[prepared.lowKey - 1].op;
    // LT, LE and NE can be met by keys below the value, so starting at the value would miss
    // records. GE "M" can start at "M" followed by X'00'.
    const bool reachableFromValue = op != "LT" && op != "LE" && op != "NE";
    if (reachableFromValue && !selection.anyOr())
      return padded(std::string(conditionStartKey), length, ' ');
  }
  return std::string(length, '\0');
}

KeyPretest keyConditionPretest(const Selection& selection, const PreparedConditions& prepared,
                               std::span<const char> key) {
  KeyPretest result;
  if (prepared.highKey == 0) return result;
  // The key's digits, once for the conditions tested on it.
  std::string keyDigits;
  for (char byte : key) {
    const auto digits = online::byteToHexDigits(byte);
    keyDigits.append(digits.begin(), digits.end());
  }
  auto test = [&](int n, bool mayEnd) {
    const auto i = static_cast<std::size_t>(n - 1);
    const ConditionInput& condition = selection.conditions[i];
    if (!prepared.onKey[i]) return;
    const auto length = static_cast<std::size_t>(clampLength(condition.length));
    const std::string_view hex = prepared.hex[i];
    const std::string_view valueDigits = hex.substr(0, std::min(hex.size(), condition.type == 'C' ? 2 * length : length));
    const PretestOutcome o = pretestOne(condition, valueDigits, keyDigits);
    if (o.fails) result.met[i] = false;
    if (mayEnd && o.passed && !selection.anyOr()) result.browseEnds = true;
  };
  test(prepared.highKey, true);
  if (!result.browseEnds && prepared.lowKey != 0) test(prepared.lowKey, false);
  return result;
}

RecordTest::RecordTest(const Selection& selection, const PreparedConditions& prepared)
    : combination_(combinationOf(selection)) {
  outcomes_ = 0;
  for (unsigned failed = 0; failed < 8; ++failed)
    if (holdsUnless(combination_, failed)) outcomes_ |= 1u << failed;
  for (std::size_t i = 0; i < 3; ++i) {
    const ConditionInput& c = selection.conditions[i];
    if (!c.present() || (c.type != 'C' && c.type != 'X')) continue;
    Condition& t = tested_[testedCount_++];
    t.index = i;
    const auto length = static_cast<std::size_t>(clampLength(c.length));
    const std::string_view hex = prepared.hex[i];
    t.type = c.type;
    t.start = c.start;
    t.op = operatorOf(c.op);
    if (c.type == 'X') {
      t.value = std::string(hex.substr(0, length));
    } else {
      for (std::size_t b = 0; b < length && 2 * b + 1 < hex.size(); ++b)
        t.value += static_cast<char>(hexValue(hex[2 * b]) * 16 + hexValue(hex[2 * b + 1]));
      t.wholeFrom = c.start >= 1 ? static_cast<std::size_t>(c.start - 1) + t.value.size() : SIZE_MAX;
    }
  }
}

// 'C' against a record that holds every compared byte: equality a word at a time, an
// order only where the operator asks for one.
inline bool RecordTest::wholeBytesHold(const Condition& c, const char* at) {
  const std::size_t n = c.value.size();
  switch (c.op) {
    case Operator::Eq: return bytes::sameKey(at, c.value.data(), n);
    case Operator::Ne: return !bytes::sameKey(at, c.value.data(), n);
    case Operator::Other: return true;
    default: return operatorHolds(c.op, bytes::compareKeys({at, n}, c.value));
  }
}

// Every condition compared in full, as a single record's test does. Out of line, so that
// the walk's comparison below runs without saving what this one needs.
[[gnu::noinline]] unsigned RecordTest::generalFailures(std::span<const char> record) const {
  unsigned failed = 0;
  for (std::size_t n = 0; n < testedCount_; ++n) {
    const Condition& c = tested_[n];
    bool holds;
    if (c.type == 'C') {
      holds = operatorHolds(c.op, compareRecordBytes(record, c.start, c.value));
    } else {
      // Failing from the high half of the first byte, the digits may still match from its
      // low half.
      holds = operatorHolds(c.op, compareRecordDigits(record, c.start, 0, c.value)) ||
              operatorHolds(c.op, compareRecordDigits(record, c.start, 1, c.value));
    }
    if (!holds) failed |= 1u << c.index;
  }
  return failed;
}

// The walk's test: 'C' values the record wholly holds compared at once, anything else left
// to the general test.
unsigned RecordTest::failures(std::span<const char> record) const {
  unsigned failed = 0;
  for (std::size_t n = 0; n < testedCount_; ++n) {
    const Condition& c = tested_[n];
    if (c.type != 'C' || record.size() < c.wholeFrom) [[unlikely]]
      return generalFailures(record);
    if (!wholeBytesHold(c, record.data() + (c.wholeFrom - c.value.size()))) failed |= 1u << c.index;
  }
  return failed;
}

ConditionsMet RecordTest::operator()(std::span<const char> record) const {
  const unsigned failed = generalFailures(record);
  return {(failed & 1u) == 0, (failed & 2u) == 0, (failed & 4u) == 0};
}

ConditionsMet testRecordConditions(const Selection& selection, const PreparedConditions& prepared,
                                   std::span<const char> record) {
  return RecordTest(selection, prepared)(record);
}

// The match is exact: lower case or a padded "EQ " gives Other.
Operator operatorOf(std::string_view op) {
  if (op == "LT") return Operator::Lt;
  if (op == "EQ") return Operator::Eq;
  if (op == "GT") return Operator::Gt;
  if (op == "GE") return Operator::Ge;
  if (op == "LE") return Operator::Le;
  if (op == "NE") return Operator::Ne;
  return Operator::Other;
}

Combination combinationOf(const Selection& selection) {
  const bool c1 = selection.conditions[0].present(), c2 = selection.conditions[1].present(),
             c3 = selection.conditions[2].present();
  const std::string_view k1 = selection.connectors[0], k2 = selection.connectors[1];
  if (!c1 && !c2 && !c3) return Combination::None;
  if (c1 && !c2 && !c3) return Combination::First;
  // With two conditions, any first connector other than "AND" joins them as OR; the second
  // connector is not looked at.
  if (c1 && c2 && !c3) return k1 == "AND" ? Combination::FirstAndSecond : Combination::FirstOrSecond;
  if (c1 && c2 && c3) {
    if (k1 == "AND" && k2 == "AND") return Combination::AllThree;
    if (k1 == kOr && k2 == "AND") return Combination::FirstOrSecondAndThird;
    if (k1 == "AND" && k2 == kOr) return Combination::FirstAndSecondOrThird;
    if (k1 == kOr && k2 == kOr) return Combination::AnyOfThree;
  }
  // Reached when the conditions leave a gap, such as the second without the first, or when three
  // are joined by an unrecognised connector. No record qualifies then.
  return Combination::Never;
}

bool conditionsHold(const Selection& selection, const ConditionsMet& met) {
  return holds(combinationOf(selection), met);
}

}  // namespace recordlist
