// PF7 / PF8 (and PF10 while a key change is pending): the record read again and the page
// moved. The changes typed on the screen are dropped.
#include "record_maps.h"
#include "record_view.h"
#include "scrolling.h"

namespace recordview {

void RecordView::scroll(bool forward) {
  setFlag(SC::kUpdateState, ' ');
  rereadRecord(kCommandPosition);
  const ShownPage page{.firstByte = firstByteShown(), .lastByte = lastByteShown(), .readLength = readLength_,
                       .hex = hexMode()};
  const int cursorRow = c_->eib().eibcposn / bms::kColumns + 1;
  const ScrollStep step = scrollStep(page, forward, cursorRow, commandLine());
  switch (step.outcome) {
    case ScrollStep::Outcome::PastLastByte:
      setMessage(step.message);
      send(c_->eib().eibcposn);
    case ScrollStep::Outcome::BadAmount:
      setMessage(step.message);
      brightCommandLine();
      send(kCommandPosition);
    case ScrollStep::Outcome::NewPage:
      if (step.commandTaken) setCommandLine("");
      buildPageAt(step.start);
      return;
  }
}

}  // namespace recordview
