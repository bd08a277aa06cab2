// PF5: the next field whose data name holds the typed text, from the field after the one
// under the cursor (from the page's first field with the cursor in the header); PF5 with
// an empty command field goes on with the last name.
#include <algorithm>

#include "layout_display.h"
#include "online/field_name_find.h"
#include "rlmapmb.h"

namespace layoutdisplay {

using cics::Resp;
namespace text = online::find_text;

namespace {

constexpr char kCommandInError = 'I';  // unprotected, bright, modified
constexpr int kHeaderRows = 5;
constexpr int kNoField = 99999;        // a start no field has: the first read fails
constexpr int kFoundOnNewPage = 404;

}  // namespace

void LayoutDisplay::findByName() {
  const std::string_view typed = c_->map.text(field::kCommand);
  const std::string_view lastName = c_->commarea.text(SC::kFindFieldName);
  const std::string name = online::findName(typed, lastName);
  if (name.empty()) {
    c_->setMessage(text::kEnterFieldName);
    c_->cursor = kDefaultCursor;
    return;
  }
  if (const std::string_view error = online::findNameError(name); !error.empty()) {
    c_->map.setAttribute(field::kCommand, kCommandInError);
    c_->setMessage(error);
    c_->cursor = kDefaultCursor;
    showLayoutName();
    c_->sendAndContinue();
  }
  c_->map.setText(field::kCommand, name);
  if (name != c_->commarea.trimmed(SC::kFindFieldName)) {
    c_->commarea.setText(SC::kFindFieldName, name);
    c_->commarea.setFlag(SC::kFindState, ' ');
  }

  const int line = c_->eib().eibcposn / 80 + 1;
  int start = kNoField;
  if (line <= kHeaderRows) {
    start = lineField(1);
  } else if (line <= kHeaderRows + kDetailLines && lineField(line - kHeaderRows) > 0) {
    start = lineField(line - kHeaderRows) + 1;
  }
  if (c_->commarea.flag(SC::kFindState) != ' ') start = 1;
  if (start == 1) c_->commarea.setFlag(SC::kFindState, 'B');

  const auto stopped = [this](Resp resp) {
    c_->commarea.setFlag(SC::kFindState, ' ');
    showCondition(resp);
    c_->cursor = kDefaultCursor;
  };
  Resp resp = readField(start);
  if (resp == Resp::NotFnd || resp == Resp::EndFile) {
    c_->commarea.setFlag(SC::kFindState, 'X');
    c_->setMessage(text::kSearchAfterLastField);
    return;
  }
  if (resp != Resp::Normal) return stopped(resp);

  while (resp == Resp::Normal && ofThisLayout()) {
    if (online::fieldNameMatches(record_, name)) {
      c_->commarea.setFlag(SC::kFindState, ' ');
      return showFoundField(name);
    }
    setKeyAfterCurrent();
    resp = online::readControlRecord(c_->cics, record_, cics::KeyMatch::Gteq);
  }
  if (resp != Resp::Normal && resp != Resp::NotFnd && resp != Resp::EndFile) return stopped(resp);
  const bool fromTheStart = c_->commarea.flag(SC::kFindState) != ' ';
  c_->setMessage(fromTheStart ? text::kFieldNotFound : text::kEndOfDataNotFound);
  c_->commarea.setFlag(SC::kFindState, 'X');
}

// The field in record_ shown: marked where the page has it, else at the top of a new page.
void LayoutDisplay::showFoundField(const std::string& name) {
  const int found = sequenceOfCurrent();
  if (found >= number(SC::kFirstFieldNumber) && found <= number(SC::kLastFieldNumber)) {
    for (int k = 1; k <= kDetailLines; ++k) {
      if (lineField(k) != found) continue;
      markLine(k);
      if (k < kDetailLines && lineField(k + 1) == found) markLine(k + 1);
      c_->cursor = (k + 4) * 80 + 4;
      return;
    }
  }
  const bool redefines = currentRedefines();
  c_->commarea.setNumber(SC::kFirstFieldNumber, found);
  fillFromCurrent();
  markLine(1);
  if (redefines) markLine(2);
  c_->map.setText(field::kCommand, name);
  c_->cursor = kFoundOnNewPage;
  c_->setMessage(text::kFieldFound);
}

void LayoutDisplay::markLine(int k) {
  c_->map.setAttribute(kDetailNames[static_cast<std::size_t>(k - 1)], kFoundAttribute);
}

}  // namespace layoutdisplay
