// ENTER: the page as typed is checked and the user asked to confirm; the confirming ENTER
// reads the record for update and puts only the page's bytes into that fresh copy, so that
// nothing stays locked between the two ENTERs and the bytes off the page are written back as
// they are on file. PF9 (key-sequenced view) puts a changed key back on the screen.
#include "key_protection.h"
#include "record_maps.h"
#include "record_messages.h"
#include "record_view.h"

namespace recordview {

using cics::Resp;

void RecordView::updateFromScreen() {
  if (!pageShown()) {
    setFlag(SC::kUpdateState, ' ');
    setMessage(messages::kNoPageShown);
    send(kCommandPosition);
  }
  if (flag(SC::kUpdateState) != 'U') setFlag(SC::kUpdateState, ' ');
  if (program_.keySequenced && keyChangeCheck()) {
    setMessage(messages::kKeyChanged);
    send(kCommandPosition);
  }
  c_->cursor = kCommandPosition;
  const int first = firstByteShown();
  if (!hexMode()) {
    // On the last page of a record, what was typed past its end is not the record's.
    blankFromPosition(lines_, lastByteShown() - first + 2);
    // The screen cannot show the control back: the next ENTER asks again for what it shows.
    if (const auto control = firstTypedControl(lines_, lastByteShown() - first + 1)) {
      setFlag(SC::kUpdateState, ' ');
      setMessage(messages::kInvalidCharacter);
      send(*control);
    }
    confirmOrRewrite(nullptr);
    if (flag(SC::kUpdateState) == 'U') return moveLinesToScreen(false);
    return rebuildCurrentPage();
  }
  HexAreas areas = splitHexLines(lines_);
  const int n = recordLength() - first + 1;
  if (const auto invalid = firstInvalidHexDigit(areas, n)) {
    setMessage(messages::kInvalidHexSymbol);
    send(*invalid);
  }
  hexLinesToBytes(areas, n);
  confirmOrRewrite(&areas);
  lines_ = showConvertedBytes(areas);
  moveLinesToScreen(false);
}

// The first ENTER asks; the second rewrites, also when nothing was changed. A failed read or
// rewrite leaves the confirmation pending, so that the next ENTER tries again.
void RecordView::confirmOrRewrite(const HexAreas* hexBytes) {
  if (flag(SC::kUpdateState) == ' ') {
    setFlag(SC::kUpdateState, 'U');
    return setMessage(messages::kConfirmUpdate);
  }
  // The key-sequenced view located the record in its key check of this ENTER.
  if (const Resp resp = readRecord(true); resp != Resp::Normal) refuse(resp, kCommandPosition);
  const int first = firstByteShown();
  const int last = lastByteShown();
  if (readLength_ != recordLength() || pageCheck(first, last) != c_->commarea.text(SC::kShownPageCheck)) {
    // Another task changed the record's length or the page's bytes since the page was
    // shown: nothing is written over them; the page is shown as the record now is, for the
    // user to change it again.
    (void)c_->cics.unlock(c_->commarea.trimmed(SC::kFileName));
    setFlag(SC::kUpdateState, ' ');
    buildPageAt(first);
    setMessage(messages::kChangedElsewhere);
    send(kCommandPosition);
  }
  const int n = last - first + 1;
  if (hexBytes != nullptr)
    takeHexBytes(*hexBytes, record_, first, n);
  else
    takeCharacterLines(lines_, record_, first, n);
  if (const Resp resp = rewriteRecord(); resp != Resp::Normal) refuse(resp, kCommandPosition);
  // The page now shows what was written.
  c_->commarea.setText(SC::kShownPageCheck, pageCheck(first, last));
  setFlag(SC::kUpdateState, ' ');
  setMessage(program_.updatedText);
}

// KeyChangeCheck: also locates the record's key for the read for update.
bool RecordView::keyChangeCheck() {
  if (const Resp resp = readLocator(); resp != Resp::Normal) refuse(resp, kCommandPosition);
  const KeyPlace place{firstByteShown(), lastByteShown(), keyPosition(), keyLength()};
  if (!keyChanged(lines_, hexMode(), locator_, place)) return false;
  setFlag(SC::kUpdateState, 'Y');
  return true;
}

// PF9: the key bytes as stored, over what was typed; every other change stays on the
// screen for the next two ENTERs.
void RecordView::restoreKey() {
  setFlag(SC::kUpdateState, ' ');
  if (const Resp resp = readLocator(); resp != Resp::Normal) refuse(resp, kCommandPosition);
  const int first = firstByteShown();
  const KeyPlace place{first, lastByteShown(), keyPosition(), keyLength()};
  restoreKeyBytes(lines_, hexMode(), locator_, place);
  if (!hexMode()) {
    blankFromPosition(lines_, lastByteShown() - first + 2);
    return moveLinesToScreen(false);
  }
  HexAreas areas = splitHexLines(lines_);
  lines_ = showConvertedBytes(areas);
  moveLinesToScreen(false);
  const int n = recordLength() - first + 1;
  if (firstInvalidHexDigit(areas, n)) return setMessage(messages::kInvalidHexSymbol);
  hexLinesToBytes(areas, n);
  lines_ = showConvertedBytes(areas);
  moveLinesToScreen(false);
}

}  // namespace recordview
