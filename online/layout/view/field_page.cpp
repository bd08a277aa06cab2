// The first display and the page build: consecutive field records of the layout become
// the 16 rows, each a description and the field's value taken from the record.
#include <algorithm>

#include "layout_view.h"
#include "online/record_display.h"
#include "online/zero_suppressed.h"

namespace layoutview {

namespace {

using online::SessionCommarea;
using Record = formats::LayoutFieldRecord;

// Columns 34-38 of a description: the last three digits of the occurrence number in
// parentheses, its leading zeros dropped.
std::string occurrenceSuffix(std::string_view occurrence) {
  std::string suffix(5, ' ');
  // The comparison is by text, so a blank occurrence field, which sorts below the digits, gives
  // five blanks just as "00000" does.
  if (occurrence <= "00000") return suffix;
  const std::string_view digits = occurrence.substr(2, 3);
  const auto significant = digits.find_first_not_of('0');
  // An occurrence whose last three digits are zeros shows them as "(000)".
  const std::size_t from = significant == std::string_view::npos ? 0 : significant;
  // As many characters go in as come out, so the suffix stays five long and the columns after it
  // stay in line. "00012" has digits "012" and from = 1: "12" lands at offsets 2 and 3, the
  // parenthesis at 1, giving " (12)"; "00123" gives "(123)".
  suffix.replace(1 + from, 3 - from, digits.substr(from));
  suffix[from] = '(';
  suffix[4] = ')';
  return suffix;
}

std::string fieldDescription(std::span<const char> fieldRecord) {
  std::vector<char> copy(fieldRecord.begin(), fieldRecord.end());
  const bytes::Area area(copy);
  std::string start(area.text(Record::kStartPosition));
  // A zero or blank start position shows as five blanks, which keeps the column's width.
  start = start <= "00000" ? "     " : online::zeroSuppressed(start);
  return std::string(area.text(Record::kLevelNumber)) + ' ' + std::string(area.text(Record::kDataName)) +
         occurrenceSuffix(area.text(Record::kOccurrenceNumber)) + ' ' +
         std::string(area.text(Record::kFieldType)) + ' ' + start;
}

}  // namespace

// Any flag other than 'X', a blank included, means character form.
layout::ValueForm LayoutView::valueForm(online::Conversation& c) const {
  return c.commarea.flag(SessionCommarea::kLayoutDisplayMode) == 'X' ? layout::ValueForm::Hex
                                                                    : layout::ValueForm::Character;
}

// The user record is fetched before the page is built, because the rows take their values and the
// length check from it. When field record 1 cannot be read, no page is built, kFirstFieldNumber
// keeps its old value and the condition is shown instead.
void LayoutView::firstFieldDisplay(online::Conversation& c) {
  c.commarea.setFlag(SessionCommarea::kLayoutDisplayMode,
                     c.commarea.flag(SessionCommarea::kDisplayMode) == 'X' ? 'X' : ' ');
  c.commarea.setFlag(SessionCommarea::kConfirmPending, ' ');
  c.commarea.setText(SessionCommarea::kFindFieldName, "");
  c.commarea.setFlag(SessionCommarea::kFindState, ' ');
  fetchListedRecord(c);
  if (readFieldRecord(c, 1) == cics::Resp::Normal) {
    buildFieldPage(c);
    c.commarea.setNumber(SessionCommarea::kFirstFieldNumber, 1);
    return;
  }
  showCondition(c, fieldRecordResp_);
}

// fieldRecord_ is both key and buffer: the key is laid over its first bytes and the read fills the
// rest. The response is kept for fieldRecordOfThisLayout.
cics::Resp LayoutView::readFieldRecord(online::Conversation& c, int sequenceNumber) {
  const std::string key = formats::fieldRecordKey(c.commarea.text(SessionCommarea::kLayoutName), sequenceNumber);
  std::copy(key.begin(), key.end(), fieldRecord_.begin());
  fieldRecordResp_ = online::readControlRecord(c.cics, fieldRecord_);
  return fieldRecordResp_;
}

// Reads on from the key now in fieldRecord_, so a field record must have been read before. Gteq
// accepts the next higher key, so gaps in the sequence numbers do no harm, but the record found
// may belong to another layout.
cics::Resp LayoutView::readNextFieldRecord(online::Conversation& c) {
  const std::string key = formats::keyAfter(std::string_view(fieldRecord_.data(), formats::kControlKeyLength));
  std::copy(key.begin(), key.end(), fieldRecord_.begin());
  fieldRecordResp_ = online::readControlRecord(c.cics, fieldRecord_, cics::KeyMatch::Gteq);
  return fieldRecordResp_;
}

// The response is tested first, since after a failed read the buffer may still carry this layout's
// name in its key.
bool LayoutView::fieldRecordOfThisLayout(online::Conversation& c) const {
  return fieldRecordResp_ == cics::Resp::Normal &&
         std::string_view(fieldRecord_.data(), formats::kLayoutNameLength) ==
             c.commarea.text(SessionCommarea::kLayoutName);
}

// Clears all rows first, so that rows beyond the layout's last field keep nothing of the page
// received.
void LayoutView::buildFieldPage(online::Conversation& c) {
  for (int row = 0; row < kFieldRows; ++row) {
    for (auto name : {kDescriptionNames[static_cast<std::size_t>(row)], kValueNames[static_cast<std::size_t>(row)]}) {
      std::fill(c.map.data(name).begin(), c.map.data(name).end(), '\0');
      c.map.setLength(name, 0);
      c.map.setAttribute(name, '\0');
    }
  }
  c.commarea.setText(SessionCommarea::kRowProtected, "");
  // The page shows the record as this task read it: its bytes, and its length, which the
  // confirming ENTER expects to find again.
  c.commarea.setText(SessionCommarea::kShownRecordCheck, recordCheck());
  // Must be set before the rows are built: pastRecordEnd reads the length from here.
  c.commarea.setNumber(SessionCommarea::kRecordLength, readLength_);
  for (int row = 0; row < kFieldRows && fieldRecordOfThisLayout(c); ++row) buildFieldRow(c, row);
}

// With a record length of 100, a field ending at 100 passes and one ending at 101 does not. A
// field without a start counts as past the end.
bool LayoutView::pastRecordEnd(online::Conversation& c, const layout::FieldShape& field) const {
  return !field.start || field.end() > figure(c, SessionCommarea::kRecordLength);
}

// True when the two ranges share a byte. For a key at 11 of length 5, keyEnd is 15: bytes 14 to 17
// overlap it, bytes 16 to 19 do not.
bool LayoutView::inKey(online::Conversation& c, int firstPosition, int count) const {
  if (variant_.relative || count <= 0) return false;
  const int keyPosition = figure(c, SessionCommarea::kKeyPosition);
  const int keyEnd = (keyPosition + figure(c, SessionCommarea::kKeyLength) - 1) % 100000;
  return firstPosition <= keyEnd && firstPosition + count - 1 >= keyPosition;
}

// The flag stays in the commarea for the tasks that follow; the attribute protects the row on the
// screen itself.
void LayoutView::protectRow(online::Conversation& c, int row) {
  c.commarea.setFlag(SessionCommarea::rowProtected(row), 'Y');
  c.map.setAttribute(kValueNames[static_cast<std::size_t>(row)], value_attribute::kProtected);
}

void LayoutView::buildFieldRow(online::Conversation& c, int row) {
  const bytes::Area area(fieldRecord_);
  // Each row overwrites this, so after the loop it names the last field shown.
  c.commarea.setText(SessionCommarea::kLastFieldNumber, area.text(Record::kSequenceNumber));
  const layout::FieldShape field = layout::fieldShape(fieldRecord_);
  const std::span<const char> record = recordRead();
  const layout::ValueForm form = valueForm(c);
  const layout::FieldValue value = layout::fieldValue(field, record, form);

  bool protect = field.isGroup();
  if (!field.isGroup()) {
    const layout::VisitedBytes visited = layout::visitedBytes(field, static_cast<int>(record.size()));
    const bool shownAsNumber = field.isNumeric() && form == layout::ValueForm::Character;
    // A number is tested by its first byte; bytes shown one by one, each of them.
    if (shownAsNumber && field.start && inKey(c, *field.start, 1)) protect = true;
    // Bytes 8 to 11 touch a key at 10 to 14 although byte 8 lies before it, so the whole visited
    // range is tested here.
    if ((!shownAsNumber || value.invalid) && inKey(c, visited.first, visited.count)) protect = true;
  }
  if (pastRecordEnd(c, field)) protect = true;

  c.map.setText(kDescriptionNames[static_cast<std::size_t>(row)], fieldDescription(fieldRecord_));
  c.map.setText(kValueNames[static_cast<std::size_t>(row)], std::string_view(value.text).substr(0, kValueLength));
  if (protect) protectRow(c, row);
  (void)readNextFieldRecord(c);
}

}  // namespace layoutview
