// The checks of a typed value: a character field takes what was typed; a number is
// checked, shown again in its normal form and converted; hex digits are checked and
// paired into bytes. A check that fails marks its row bright and ends the walk.
#include <algorithm>
#include <optional>

#include "formats/control_file.h"
#include "layout/field_encoding.h"
#include "layout_messages.h"
#include "layout_view.h"
#include "online/record_display.h"

namespace layoutview {

namespace {

using online::SessionCommarea;

// Numbers are built as 18 digits, which fit an unsigned 64-bit integer, so the conversion of the
// finished digit string cannot overflow.
constexpr int kNumberDigits = 18;
constexpr int kNumberSpan = 20;          // the sign position and 19 characters
constexpr int kNormalFormLength = 30;
constexpr int kHexPairsStaged = 15;      // position 29 starts the last whole pair

// The cast keeps bytes from 0x80 up from comparing as negative: they count as typed, while blanks
// and control characters do not.
bool aboveBlank(char ch) { return static_cast<unsigned char>(ch) > ' '; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Expects a checked uppercase digit: 'C' gives 12, while 'c' would give 44.
int hexValue(char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; }

// The row's 31 characters and 33 blanks; positions count from 1 in the texts below, from
// 0 in the code.
std::string valueWork(online::Conversation& c, int row) {
  std::string work(c.map.text(kValueNames[static_cast<std::size_t>(row)]));
  std::replace(work.begin(), work.end(), '\0', ' ');
  // The fixed length lets the checks index by position without testing the size, and guarantees a
  // blank after the value for the searches that look for one.
  work.resize(layout::kValueWorkLength, ' ');
  return work;
}

void showRow(online::Conversation& c, int row, const std::string& work) {
  c.map.setText(kValueNames[static_cast<std::size_t>(row)], std::string_view(work).substr(0, kValueLength));
}

}  // namespace

// Counts from the field's first byte to the record's end, both included: a field at 95 in a record
// of 100 has 6 bytes. The result is zero or negative when the field starts beyond the record, and
// callers then leave the field's own length alone.
int LayoutView::bytesLeft(online::Conversation& c, const layout::FieldShape& field) const {
  return static_cast<int>(c.commarea.number(SessionCommarea::kRecordLength).value_or(0)) - field.start.value_or(0) + 1;
}

// Dropping the pending confirmation makes the next ENTER check the rows and ask again. A state
// other than blank ends the walk in checkChangedRows and makes fieldUpdateEnter return before
// anything is written.
void LayoutView::reportRow(online::Conversation& c, int row, std::string_view message, int cursor, char state) {
  c.map.setAttribute(kValueNames[static_cast<std::size_t>(row)], value_attribute::kInError);
  c.setMessage(message);
  c.cursor = cursor;
  c.commarea.setFlag(SessionCommarea::kConfirmPending, ' ');
  checkState_ = state;
}

bool LayoutView::typedControlRefused(online::Conversation& c, int row) {
  const std::string_view typed = c.map.text(kValueNames[static_cast<std::size_t>(row)]);
  const auto control = std::find_if(typed.begin(), typed.end(), formats::isTypedControl);
  if (control == typed.end()) return false;
  reportRow(c, row, messages::kInvalidCharacter, valuePosition(row) + static_cast<int>(control - typed.begin()), 'Y');
  return true;
}

// Numbers and hex values may not be blank. Character fields do not come through here, since blanks
// are a valid value for them.
bool LayoutView::valueTyped(online::Conversation& c, int row) {
  const std::string work = valueWork(c, row);
  if (std::any_of(work.begin(), work.begin() + kValueLength, aboveBlank)) return true;
  reportRow(c, row, messages::kFieldSpaces, valuePosition(row), 'X');
  return false;
}

void LayoutView::characterFieldRule(online::Conversation& c, int row, const layout::FieldShape& field,
                                    bool staging) {
  int n = field.length;
  const int left = bytesLeft(c, field);
  if (left > 0 && left < n) n = left;
  const std::string work = valueWork(c, row);
  const auto past = work.find_first_not_of(' ', static_cast<std::size_t>(std::clamp(n, 0, kValueLength)));
  if (past < static_cast<std::size_t>(kValueLength)) {
    reportRow(c, row, messages::kDoesNotFit, valuePosition(row) + static_cast<int>(past), 'Y');
    return;
  }
  showRow(c, row, work);
  if (!staging) return;
  FieldChange& change = changes_[static_cast<std::size_t>(row)];
  change = {.changed = true, .length = field.length, .start = field.start.value_or(0),
            .value = work.substr(0, static_cast<std::size_t>(std::clamp(field.length, 0, kValueLength)))};
}

void LayoutView::checkNumericValue(online::Conversation& c, int row, const layout::FieldShape& field,
                                   bool staging) {
  if (!valueTyped(c, row)) return;
  const std::string typed = valueWork(c, row);
  const auto first = static_cast<std::size_t>(std::find_if(typed.begin(), typed.end(), aboveBlank) - typed.begin());
  // Position 1 becomes the sign position: the typed sign, or a blank in front of the digits.
  // The sign position and 19 characters make the number's span; what was typed past it
  // is more than a number the field can hold.
  const bool signTyped = typed[first] == '+' || typed[first] == '-';
  std::string work = (signTyped ? "" : " ") + typed.substr(first, kValueLength - first);
  work.resize(layout::kValueWorkLength, ' ');
  const bool pastSpan = work.find_first_not_of(' ', kNumberSpan) < static_cast<std::size_t>(kValueLength);
  std::string span = work;
  std::fill(span.begin() + kNumberSpan, span.begin() + kValueLength, ' ');

  bool pointSeen = false, blankSeen = false;
  std::string_view error;
  for (int p = 0; p < kNumberSpan && error.empty(); ++p) {
    const char ch = span[static_cast<std::size_t>(p)];
    if (ch == '.' && pointSeen) error = messages::kInvalidFormat;
    else if (p == 0) {
      if (ch == '-' && !field.isSigned) error = messages::kUnsignedField;
      else if (!(ch == '+' || ch == '.' || ch == ' ' || isDigit(ch) || ch == '-')) error = messages::kInvalidFormat;
    } else if (!blankSeen) {
      if (!(ch == ' ' || ch == '.' || isDigit(ch))) error = messages::kInvalidFormat;
    } else if (ch != ' ') {
      error = messages::kInvalidFormat;
    }
    if (ch == '.') pointSeen = true;
    if (p > 0 && ch == ' ') blankSeen = true;
  }
  if (!error.empty()) {
    showRow(c, row, span);
    reportRow(c, row, error, valuePosition(row), 'Y');
    return;
  }
  const auto doesNotFit = [&] {
    showRow(c, row, work);
    reportRow(c, row, messages::kDoesNotFit, valuePosition(row), 'Y');
  };
  if (pastSpan) return doesNotFit();

  // BuildNumericValue: the number runs from position 2 to the first blank; its integer
  // digits stand before the point, its decimals after it. The picture's digits of each
  // go into 18 digits scaled by the decimal places; a digit it has no place for, other
  // than a zero, is a value the field cannot hold.
  const int decimals = std::clamp(field.decimalPlaces, 0, kNumberDigits);
  const int integers = std::clamp(field.integerDigits, 0, kNumberDigits - decimals);
  std::string_view typedNumber = std::string_view(span).substr(1, kNumberSpan - 1);
  typedNumber = typedNumber.substr(0, typedNumber.find(' '));
  const auto point = typedNumber.find('.');
  const std::string_view integerPart = typedNumber.substr(0, point);
  const std::string_view decimalPart =
      point == std::string_view::npos ? std::string_view() : typedNumber.substr(point + 1);
  const std::size_t integersKept = std::min(integerPart.size(), static_cast<std::size_t>(integers));
  const std::size_t decimalsKept = std::min(decimalPart.size(), static_cast<std::size_t>(decimals));
  const auto allZeros = [](std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; };
  if (!allZeros(integerPart.substr(0, integerPart.size() - integersKept)) || !allZeros(decimalPart.substr(decimalsKept)))
    return doesNotFit();
  std::string number(kNumberDigits, '0');
  std::copy(integerPart.end() - static_cast<std::ptrdiff_t>(integersKept), integerPart.end(),
            number.end() - decimals - static_cast<std::ptrdiff_t>(integersKept));
  std::copy_n(decimalPart.begin(), decimalsKept, number.end() - decimals);

  std::string normal = number.substr(static_cast<std::size_t>(kNumberDigits - decimals - integers),
                                     static_cast<std::size_t>(integers));
  if (decimals > 0) normal += '.' + number.substr(static_cast<std::size_t>(kNumberDigits - decimals));
  normal.resize(std::min<std::size_t>(normal.size(), kNormalFormLength));
  const std::uint64_t magnitude = std::stoull(number);
  char sign = span[0];
  if (field.isSigned && sign == ' ' && magnitude != 0) sign = '+';
  else if (field.isSigned && sign == '+' && magnitude == 0) sign = ' ';
  // A field of a type with no number form (only a damaged field record has one) holds no
  // typed number: refused like one too big, never passed over with the others written.
  const std::optional<std::string> bytesOut =
      field.isNumeric() ? layout::encodeNumber(field, magnitude, field.isSigned && sign == '-') : std::nullopt;
  if (!bytesOut) return doesNotFit();
  std::string shown(layout::kValueWorkLength, ' ');
  shown[0] = sign;
  std::copy(normal.begin(), normal.end(), shown.begin() + 1);
  showRow(c, row, shown);

  if (!staging) return;
  changes_[static_cast<std::size_t>(row)] = {.changed = true, .length = field.length,
                                             .start = field.start.value_or(0), .value = *bytesOut};
}

void LayoutView::checkHexValue(online::Conversation& c, int row, const layout::FieldShape& field, bool staging) {
  if (!valueTyped(c, row)) return;
  const std::string typed = valueWork(c, row);
  const auto first = std::find_if(typed.begin(), typed.end(), aboveBlank);
  std::string work(first, typed.end());
  work.resize(layout::kValueWorkLength, ' ');
  int digits = 2 * field.length;
  const int left = bytesLeft(c, field);
  if (left > 0 && 2 * left < digits) digits = 2 * left;
  digits = std::max(0, digits);
  showRow(c, row, work);
  const int checked = std::min(digits, kValueLength);
  for (int p = 0; p < checked; ++p) {
    char invalid = ' ';
    online::hexDigitCheck(work[static_cast<std::size_t>(p)], invalid);
    if (invalid == 'Y') {
      reportRow(c, row, messages::kInvalidHex, valuePosition(row) + p, 'Y');
      return;
    }
  }
  // Digits past the field's bytes: the field cannot hold the value.
  const auto past = work.find_first_not_of(' ', static_cast<std::size_t>(checked));
  if (past < static_cast<std::size_t>(kValueLength)) {
    reportRow(c, row, messages::kDoesNotFit, valuePosition(row) + static_cast<int>(past), 'Y');
    return;
  }
  if (!staging) return;
  FieldChange change{.changed = true, .length = field.length, .start = field.start.value_or(0), .value = {}, .fromHex = true};
  for (int pair = 0; pair < kHexPairsStaged && 2 * pair + 1 < checked; ++pair)
    change.value += static_cast<char>(hexValue(work[static_cast<std::size_t>(2 * pair)]) * 16 +
                                      hexValue(work[static_cast<std::size_t>(2 * pair + 1)]));
  if (checked == kValueLength) change.highHalfOf16th = hexValue(work[kValueLength - 1]);
  changes_[static_cast<std::size_t>(row)] = change;
}

}  // namespace layoutview
