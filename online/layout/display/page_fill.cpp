// A page of the layout display: up to 16 field records, walked from the current one, one or
// two detail lines each, and the line table that says which field each line shows.
#include <algorithm>

#include "detail_lines.h"
#include "layout_display.h"
#include "rlmapmb.h"

namespace layoutdisplay {

using cics::Resp;
using R = formats::LayoutFieldRecord;

namespace {

bytes::Area areaOf(std::span<char> record) { return bytes::Area(record); }

void setKey(std::span<char> record, std::string_view key) { areaOf(record).setText(R::kKey, key); }

}  // namespace

// The key is built inside record_, so whatever record was there is lost; a caller that still needs
// it must copy it first.
Resp LayoutDisplay::readField(int sequence) {
  setKey(record_, formats::fieldRecordKey(layoutName(), sequence));
  return online::readControlRecord(c_->cics, record_);
}

void LayoutDisplay::setKeyToService() { setKey(record_, formats::serviceRecordKey(layoutName())); }

// A Gteq read with this key moves on to the next record instead of finding the current one again.
void LayoutDisplay::setKeyAfterCurrent() {
  setKey(record_, formats::keyAfter(std::string_view(record_.data(), formats::kControlKeyLength)));
}

int LayoutDisplay::sequenceOfCurrent() {
  return static_cast<int>(areaOf(record_).number(R::kSequenceNumber).value_or(0));
}

bool LayoutDisplay::currentRedefines() const {
  return std::string_view(record_.data() + R::kRedefinesFlag.offset, 1) == "Y";
}

// Comparing string views includes their length, so layoutName() has to keep its trailing blanks; a
// trimmed short name would not match.
bool LayoutDisplay::ofThisLayout() const {
  return std::string_view(record_.data(), formats::kLayoutNameLength) == layoutName();
}

// The line must be 1 to 16, as it indexes the table directly.
int LayoutDisplay::lineField(int line) const { return number(SC::kLineField[line - 1]); }

// Advances the caller's line, which must be at most 16 on entry because it indexes the names and
// both tables.
void LayoutDisplay::placeLine(int& line, const std::string& text, int sequence) {
  c_->map.setText(kDetailNames[static_cast<std::size_t>(line - 1)], text);
  c_->commarea.setNumber(SC::kLineNumber[line - 1], line);
  c_->commarea.setNumber(SC::kLineField[line - 1], sequence);
  ++line;
}

// Expects record_ to hold the first field to show, and leaves it at the record where the walk
// stopped.
void LayoutDisplay::fillFromCurrent() {
  // Zero marks a line that shows nothing. Without this reset a short page would keep field numbers
  // of the page before, and PF5, PF7 and PF8 would act on them.
  for (int k = 0; k < SC::kDetailLines; ++k) {
    c_->commarea.setNumber(SC::kLineNumber[k], 0);
    c_->commarea.setNumber(SC::kLineField[k], 0);
  }
  c_->map.clear();
  int line = 1;
  Resp resp = Resp::Normal;
  // The walk can run on into another layout's records, which ofThisLayout stops. The line limit
  // matters because a redefining field takes two lines: eight of them already fill the page.
  for (int count = 1; count <= kDetailLines && line <= kDetailLines && resp == Resp::Normal && ofThisLayout();
       ++count) {
    const int sequence = sequenceOfCurrent();
    // Overwritten on each pass, so it ends as the number of the last field on the page.
    c_->commarea.setNumber(SC::kLastFieldNumber, sequence);
    bool withoutName = false;
    if (currentRedefines()) {
      // Reading the redefined field overwrites record_, which also holds the position of the walk,
      // so the item is saved here and put back below.
      const Record item = record_;
      const int redefined = static_cast<int>(areaOf(record_).number(R::kRedefinedSequence).value_or(0));
      // If the redefined field cannot be read, the item gets just its field line, with its name on
      // it.
      if (readField(redefined) == Resp::Normal) {
        placeLine(line, redefinesLine(item, record_), sequence);
        withoutName = true;
      }
      record_ = item;
    }
    if (line <= kDetailLines) placeLine(line, fieldLine(record_, withoutName), sequence);
    setKeyAfterCurrent();
    resp = online::readControlRecord(c_->cics, record_, cics::KeyMatch::Gteq);
  }
}

}  // namespace layoutdisplay
