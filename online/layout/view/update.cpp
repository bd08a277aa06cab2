// ENTER: the first checks the changed rows and asks for a confirmation; the second checks
// them again, reads the record for update, writes the staged bytes into it and rewrites it.
#include <algorithm>
#include <vector>

#include "layout_messages.h"
#include "layout_view.h"

namespace layoutview {

namespace {

using online::SessionCommarea;

constexpr int kCharacterBytesWritten = 31;
constexpr int kHexBytesWritten = 15;
constexpr int kRewriteFailedCursor = 249;

}  // namespace

void LayoutView::fieldUpdateEnter(online::Conversation& c) {
  const bool confirming = c.commarea.flag(SessionCommarea::kConfirmPending) == 'Y';
  bool anyModified = false;
  for (int row = 0; row < kFieldRows; ++row)
    anyModified = anyModified || c.commarea.flag(SessionCommarea::rowModified(row)) == 'Y';
  c.cursor = kDefaultCursor;
  if (!confirming && !anyModified) {
    c.setMessage(messages::kNotModified);
    return;
  }
  changes_ = {};
  checkState_ = ' ';
  checkChangedRows(c, confirming);
  if (checkState_ != ' ') return;
  if (!confirming) {
    c.commarea.setFlag(SessionCommarea::kConfirmPending, 'Y');
    c.setMessage(messages::kConfirmUpdate);
    return;
  }
  applyStagedChanges(c);
  c.commarea.setFlag(SessionCommarea::kConfirmPending, ' ');
  c.setMessage(messages::kRecordUpdated);
  c.cursor = kDefaultCursor;
}

void LayoutView::checkChangedRows(online::Conversation& c, bool staging) {
  const int first = figure(c, SessionCommarea::kFirstFieldNumber);
  const int last = figure(c, SessionCommarea::kLastFieldNumber);
  (void)readFieldRecord(c, first);
  // Rows are counted as the page build filled them, one per field record, so that a gap
  // in the sequence numbers cannot put one row's value into another row's field.
  for (int n = first, row = 0; n <= last && row < kFieldRows && fieldRecordOfThisLayout(c); ++n, ++row) {
    const layout::FieldShape field = layout::fieldShape(fieldRecord_);
    if (!field.isGroup() && c.commarea.flag(SessionCommarea::rowModified(row)) == 'Y' &&
        !typedControlRefused(c, row)) {
      const bool stagingRow = staging && c.commarea.flag(SessionCommarea::kConfirmPending) == 'Y';
      if (valueForm(c) == layout::ValueForm::Hex) checkHexValue(c, row, field, stagingRow);
      else if (field.type == "CH") characterFieldRule(c, row, field, stagingRow);
      else checkNumericValue(c, row, field, stagingRow);
    }
    markProtection(c, row, field);
    // A row in error ends the walk: the rows below it are not examined in this ENTER.
    if (checkState_ != ' ') break;
    (void)readNextFieldRecord(c);
  }
  if (fieldRecordResp_ == cics::Resp::Normal || fieldRecordResp_ == cics::Resp::NotFnd) return;
  c.cursor = kDefaultCursor;
  showCondition(c, fieldRecordResp_);
  sendAndContinue(c);
}

void LayoutView::markProtection(online::Conversation& c, int row, const layout::FieldShape& field) {
  bool protect = field.isGroup();
  if (pastRecordEnd(c, field)) protect = true;
  // The field's last byte in the key (the key-sequenced view only).
  if (field.start && inKey(c, field.end(), 1)) protect = true;
  if (protect) protectRow(c, row);
}

void LayoutView::applyStagedChanges(online::Conversation& c) {
  c.commarea.setFlag(SessionCommarea::kConfirmPending, ' ');
  fetchListedRecord(c, true);
  if (readLength_ != figure(c, SessionCommarea::kRecordLength) ||
      recordCheck() != c.commarea.text(SessionCommarea::kShownRecordCheck))
    changedElsewhere(c);
  // From the bottom row up: where two rows cover the same bytes, the upper one stands. The
  // row that stands on each key byte is noted, to be named if the key changed.
  const int keyPosition = figure(c, SessionCommarea::kKeyPosition);
  std::vector<int> keyByteRow(recordKey_.size(), -1);
  const auto put = [&](int position, char byte, int row) {
    record_[static_cast<std::size_t>(position - 1)] = byte;
    const int k = position - keyPosition;
    if (k >= 0 && k < static_cast<int>(keyByteRow.size())) keyByteRow[static_cast<std::size_t>(k)] = row;
  };
  for (int row = kFieldRows - 1; row >= 0; --row) {
    const FieldChange& change = changes_[static_cast<std::size_t>(row)];
    if (!change.changed || change.start < 1) continue;
    const int most = change.fromHex ? kHexBytesWritten : kCharacterBytesWritten;
    const int fieldEnd = change.start + change.length - 1;
    for (int j = 1; j <= most && j <= static_cast<int>(change.value.size()); ++j) {
      const int position = change.start + j - 1;
      if (position > fieldEnd || position > kRecordAreaLength) break;
      const char byte = change.value[static_cast<std::size_t>(j - 1)];
      // A '.' typed in character form stands for a byte that cannot be shown: kept.
      if (!change.fromHex && byte == '.') continue;
      put(position, byte, row);
    }
    const int sixteenth = change.start + kHexBytesWritten;
    if (change.highHalfOf16th >= 0 && sixteenth <= fieldEnd && sixteenth <= kRecordAreaLength) {
      const char byte = record_[static_cast<std::size_t>(sixteenth - 1)];
      put(sixteenth, static_cast<char>((change.highHalfOf16th << 4) | (static_cast<unsigned char>(byte) & 0x0F)), row);
    }
  }
  refuseKeyChange(c, keyByteRow);
  if (rewriteListedRecord(c) != cics::Resp::Normal) {
    showCondition(c, c.resp);
    c.cursor = variant_.relative ? kDefaultCursor : kRewriteFailedCursor;
    sendAndContinue(c);
  }
  for (int row = 0; row < kFieldRows; ++row) c.commarea.setFlag(SessionCommarea::rowModified(row), ' ');
  // The rows now show what was written.
  c.commarea.setText(SessionCommarea::kShownRecordCheck, recordCheck());
}

void LayoutView::changedElsewhere(online::Conversation& c) {
  (void)c.cics.unlock(c.commarea.text(SessionCommarea::kFileName));
  for (int row = 0; row < kFieldRows; ++row) c.commarea.setFlag(SessionCommarea::rowModified(row), ' ');
  (void)showPageFrom(c, figure(c, SessionCommarea::kFirstFieldNumber));
  c.setMessage(messages::kChangedElsewhere);
  c.cursor = kDefaultCursor;
  sendAndContinue(c);
}

void LayoutView::refuseKeyChange(online::Conversation& c, const std::vector<int>& keyByteRow) {
  if (variant_.relative) return;
  const int keyPosition = figure(c, SessionCommarea::kKeyPosition);
  int row = kFieldRows;
  for (std::size_t k = 0; k < recordKey_.size() && k < keyByteRow.size(); ++k) {
    const std::size_t at = static_cast<std::size_t>(keyPosition - 1) + k;
    if (keyByteRow[k] >= 0 && at < record_.size() && record_[at] != recordKey_[k]) row = std::min(row, keyByteRow[k]);
  }
  if (row == kFieldRows) return;
  (void)c.cics.unlock(c.commarea.text(SessionCommarea::kFileName));
  reportRow(c, row, messages::kKeyChange, valuePosition(row), 'Y');
  sendAndContinue(c);
}

}  // namespace layoutview
