/*
 * Turns the typed selection fields into the selection block of the session area and reports what
 * does not hold. Each entry function stores the file's figures, builds a Checks over the caller's
 * map, area and error rule, and runs the read limit, the reset of the block and conditions 1 to 3.
 * The length checks come last and read figures and values stored by then; they do nothing once an
 * error is noted. The order of the checks also decides which message the user sees, because the
 * first failure keeps the message line and the cursor.
 */
#include "selection_checks.h"

#include <algorithm>
#include <string>

#include "number_rule.h"
#include "online/zero_suppressed.h"
#include "selection_fields.h"
#include "value_form.h"

namespace selection {
namespace {

using online::SessionCommarea;
using online::zeroSuppressedShowingLast;
namespace msg = check_message;

constexpr std::string_view kOperators[] = {"EQ", "LT", "GT", "GE", "LE", "NE"};

// Holds only references into the CheckContext, so it must not outlive the call that built it.
class Checks {
 public:
  explicit Checks(CheckContext& c) : map_(c.map), area_(c.commarea), errors_(c.errors) {}

  void readLimit();
  void resetSelectionBlock();
  void condition1();
  void condition2();
  void condition3();
  void startKeyAgainstKeyLength(int keyLength);
  void conditionsAgainstRecord(int maxRecordLength);

 private:
  bool blank(std::string_view f) const { return isBlank(map_.text(f)); }
  bool anyFilled(std::initializer_list<std::string_view> fields) const {
    return std::any_of(fields.begin(), fields.end(), [this](std::string_view f) { return !blank(f); });
  }
  void value(int n);
  void operatorOf(int n);
  void startOf(int n);
  void connector(int n);

  bms::SymbolicMap& map_;
  online::SessionCommareaCopy& area_;
  ErrorRule& errors_;
};

void Checks::readLimit() {
  std::string_view f = field::kReadLimit;
  // A blank limit is no error: it becomes zero, both on the screen and in the area.
  if (blank(f)) {
    map_.setText(f, zeroSuppressedShowingLast("00000"));
    area_.setText(SessionCommarea::kReadLimit, "00000");
    return;
  }
  const TypedNumber limit = readNumber(map_.text(f));
  // There is no return here: a limit that is not numeric is reported, and its five right-aligned
  // characters are still stored and shown.
  if (!limit.numeric) errors_.fail(msg::kInvalidNumber, position::kReadLimit, {f});
  map_.setText(f, zeroSuppressedShowingLast(limit.text()));
  area_.setText(SessionCommarea::kReadLimit, limit.text());
}

// Empties all three conditions before they are read, so that one the user has blanked since the
// last check does not live on in the area.
void Checks::resetSelectionBlock() {
  for (int n = 0; n < 3; ++n) {
    area_.setText(SessionCommarea::kConditionStart[n], "00000");
    area_.setText(SessionCommarea::kConditionLength[n], "00000");
    area_.setText(SessionCommarea::kConditionValue[n], "");
    area_.setText(SessionCommarea::kConditionOperator[n], "");
    area_.setText(SessionCommarea::kConditionType[n], "");
    area_.setText(SessionCommarea::kSelectionText[n], "");
  }
  // A loop of its own, as there are only two connectors for three conditions.
  for (const auto& c : SessionCommarea::kConditionConnector) area_.setText(c, "");
}

// String n is read by the value forms and shown again without its leading blanks.
void Checks::value(int n) {
  std::string_view f = field::kString[n];
  std::string typed(map_.text(f));
  // Binary zeros become blanks first; otherwise one at the front would stop the stripping of
  // leading blanks below.
  std::replace(typed.begin(), typed.end(), '\0', ' ');
  // Callers pass only strings that are not blank, so there is a character to stop at.
  typed.erase(0, typed.find_first_not_of(' '));
  map_.setText(f, typed);
  const auto v = readConditionValue(typed);
  // The stripped string is already back on the screen, but type, length and value keep their reset
  // state.
  if (!v) return errors_.fail(msg::kUnrecognized, position::kString[n], {f});
  area_.setText(SessionCommarea::kConditionType[n], std::string(1, v->type));
  // For type X the length counts hex digits, not bytes; conditionsAgainstRecord converts it.
  area_.setNumber(SessionCommarea::kConditionLength[n], static_cast<std::int64_t>(v->value.size()));
  area_.setText(SessionCommarea::kConditionValue[n], v->value);
}

void Checks::operatorOf(int n) {
  std::string_view f = field::kOperator[n];
  // Blank is not judged here. Whether an operator is required depends on the string, which the
  // condition methods look at.
  if (blank(f)) return;
  const std::string_view typed = map_.text(f);
  if (std::find(std::begin(kOperators), std::end(kOperators), typed) == std::end(kOperators))
    return errors_.fail(msg::kBadOperator, position::kOperator[n], {f});
  area_.setText(SessionCommarea::kConditionOperator[n], typed);
}

void Checks::startOf(int n) {
  std::string_view f = field::kStart[n];
  if (blank(f)) return;
  const TypedNumber start = readNumber(map_.text(f));
  if (!start.numeric) return errors_.fail(msg::kInvalidNumber, position::kStart[n], {f});
  // Start positions count from 1. value() may be called here because the line above has turned
  // away anything not numeric.
  if (start.value() == 0) return errors_.fail(msg::kZeroStart, position::kStart[n], {f});
  // A 7 typed anywhere in the field is stored as 00007 and shown with its leading zeros blank.
  area_.setText(SessionCommarea::kConditionStart[n], start.text());
  map_.setText(f, zeroSuppressedShowingLast(start.text()));
}

void Checks::connector(int n) {
  std::string_view f = field::kConnector[n];
  if (blank(f)) return;
  const std::string_view typed = map_.text(f);
  std::string_view stored;
  if (typed == "AND") stored = "AND";
  // Both ways of placing OR in the three positions are stored as one form, so readers of the area
  // need to know only that one.
  if (typed == "OR " || typed == " OR") stored = "OR ";
  if (stored.empty()) return errors_.fail(msg::kBadConnector, position::kConnector[n], {f});
  area_.setText(SessionCommarea::kConditionConnector[n], stored);
}

void Checks::condition1() {
  using namespace field;
  // Conditions must be filled from the first on, so anything entered in this or a later condition
  // calls for string 1. With everything blank there is simply no condition.
  if (blank(kString[0]) && anyFilled({kOperator[0], kStart[0], kConnector[0], kStart[1], kString[1],
                                      kOperator[1], kConnector[1], kStart[2], kString[2], kOperator[2]}))
    errors_.fail(msg::kStringBlank[0], position::kString[0],
                 {kString[0], kString[1], kString[2], kOperator[0], kOperator[1], kOperator[2],
                  kStart[0], kStart[1], kStart[2], kConnector[0], kConnector[1]});
  // Wrong entries are looked at before missing ones: failIfFirst below stays silent once any of
  // these three has reported.
  if (!blank(kString[0])) value(0);
  operatorOf(0);
  startOf(0);
  // Without a string, a missing operator or start needs no message of its own.
  if (blank(kString[0])) return;
  if (blank(kOperator[0]))
    errors_.failIfFirst(msg::kConditionBlank[0], position::kOperator[0], kOperator[0]);
  else if (blank(kStart[0]))
    errors_.failIfFirst(msg::kStartBlank[0], position::kStart[0], kStart[0]);
}

void Checks::condition2() {
  using namespace field;
  // Connector 1 counts as well: AND typed after a complete condition 1 promises a second one, so a
  // blank string 2 is then an error.
  if (blank(kString[1]) && anyFilled({kOperator[1], kStart[1], kConnector[1], kConnector[0], kStart[2],
                                      kString[2], kOperator[2]}))
    errors_.fail(msg::kStringBlank[1], position::kString[1],
                 {kString[1], kString[2], kOperator[1], kOperator[2], kStart[1], kStart[2],
                  kConnector[0], kConnector[1]});
  // Connector 1 stands on the row of condition 1 but is checked here, since it matters only
  // together with condition 2.
  connector(0);
  if (!blank(kString[1])) value(1);
  operatorOf(1);
  startOf(1);
  if (blank(kString[1])) return;
  if (blank(kConnector[0]))
    errors_.failIfFirst(msg::kNoConnector, position::kConnector[0], kConnector[0]);
  else if (blank(kOperator[1]))
    errors_.failIfFirst(msg::kConditionBlank[1], position::kOperator[1], kOperator[1]);
  else if (blank(kStart[1]))
    errors_.failIfFirst(msg::kStartBlank[1], position::kStart[1], kStart[1]);
}

void Checks::condition3() {
  using namespace field;
  // Nothing follows condition 3, so only its own fields and the connector leading to it are
  // considered.
  if (blank(kString[2]) && anyFilled({kStart[2], kOperator[2], kConnector[1]}))
    errors_.fail(msg::kStringBlank[2], position::kString[2], {kString[2], kOperator[2], kStart[2], kConnector[1]});
  connector(1);
  if (!blank(kString[2])) value(2);
  operatorOf(2);
  startOf(2);
  if (blank(kString[2])) return;
  // Start before operator here, the other way round from condition 2.
  if (blank(kConnector[1]))
    errors_.failIfFirst(msg::kNoConnector, position::kConnector[1], kConnector[1]);
  else if (blank(kStart[2]))
    errors_.failIfFirst(msg::kStartBlank[2], position::kStart[2], kStart[2]);
  else if (blank(kOperator[2]))
    errors_.failIfFirst(msg::kConditionBlank[2], position::kOperator[2], kOperator[2]);
}

void Checks::startKeyAgainstKeyLength(int keyLength) {
  if (errors_.noted()) return;
  const std::string_view key = map_.text(field::kStartKey);
  // Trailing blanks, binary zeros and underscores are not part of the key typed.
  const auto last = key.find_last_not_of(std::string_view("\0 _", 3));
  // last is an index, so the length is one more; a key of nothing but filler has length 0.
  const int typedLength = last == std::string_view::npos ? 0 : static_cast<int>(last) + 1;
  // Without a known key length there is nothing to compare against.
  if (keyLength <= 0 || typedLength <= keyLength) return;
  // The cursor goes to the first character too many: with a key length of 4 and ABCDEF typed, it
  // lands on the E.
  errors_.fail(msg::kStartKeyTooLong, position::kStartKey + keyLength, {field::kStartKey});
  map_.setAttribute(kKeyLengthField, 'Y');
}

void Checks::conditionsAgainstRecord(int maxRecordLength) {
  if (errors_.noted()) return;
  // All three are examined even after a failure, so each one too long is marked while the first
  // supplies the message.
  for (int n = 0; n < 3; ++n) {
    const char type = area_.flag(SessionCommarea::kConditionType[n]);
    // Skips conditions that were not filled in, whose type is still as the reset left it.
    if (type != 'C' && type != 'X') continue;
    const auto start = area_.number(SessionCommarea::kConditionStart[n]).value_or(0);
    const auto length = area_.number(SessionCommarea::kConditionLength[n]).value_or(0);
    // An odd hex digit still reaches into one more byte of the record.
    const auto bytes = type == 'C' ? length : (length + 1) / 2;
    // The last byte compared is start + bytes - 1. Seven hex digits take 4 bytes, so from position
    // 77 they end at 80 and just fit a record of 80; from 78 they do not.
    if (start + bytes - 1 > maxRecordLength)
      errors_.fail(msg::kBeyondRecord[n], position::kString[n], {field::kString[n], field::kStart[n]});
  }
}

void runConditionChecks(Checks& checks) {
  checks.readLimit();
  // Has to precede the conditions, which write into the block it empties.
  checks.resetSelectionBlock();
  checks.condition1();
  checks.condition2();
  checks.condition3();
}

}  // namespace

void checkKeySequencedSelection(CheckContext& context, const online::FileFigures& figures) {
  context.commarea.setText(SessionCommarea::kStartKey, context.map.text(field::kStartKey));
  online::setFileFigures(context.commarea, figures);
  Checks checks(context);
  runConditionChecks(checks);
  // Also lifts a false left by an error whose note has been cleared since. The two checks below
  // can still take it back.
  if (!context.errors.noted()) context.errors.selectionValid = true;
  checks.startKeyAgainstKeyLength(figures.keyLength);
  checks.conditionsAgainstRecord(figures.maxRecordLength);
}

void checkRelativeSelection(CheckContext& context, const online::FileFigures& figures,
                            int startRecordNumber) {
  // Record number 12345 leaves 345 here; the next line stores it whole.
  context.commarea.setNumber(SessionCommarea::kKeyLength, startRecordNumber % 1000);
  context.commarea.setNumber(SessionCommarea::kStartRecordNumber, startRecordNumber);
  context.commarea.setNumber(SessionCommarea::kSecondRecordLength, figures.secondRecordLength);
  context.commarea.setNumber(SessionCommarea::kMaxRecordLength, figures.maxRecordLength);
  Checks checks(context);
  runConditionChecks(checks);
  if (!context.errors.noted()) context.errors.selectionValid = true;
  // This screen has a start record number instead of a key, so only the conditions are measured.
  checks.conditionsAgainstRecord(figures.maxRecordLength);
}

}  // namespace selection
