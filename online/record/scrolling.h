// PF7 / PF8: where the next page starts. With a blank command line the cursor decides (a
// record line under it becomes the top line on PF8, the bottom line on PF7; elsewhere a
// whole page is turned); "M", "MAX" or "MAXIMUM" go to the start or the last page; a number
// of up to five digits moves by that many 64-byte lines (triples in hex form).
#pragma once

#include <string_view>

namespace recordview {

struct ShownPage {
  int firstByte;     // firstByteShown
  int lastByte;      // lastByteShown
  int readLength;    // of the record as read again in this task, which the new page shows
  bool hex;
};

struct ScrollStep {
  enum class Outcome {
    NewPage,         // build the page at `start`
    PastLastByte,    // "NO MORE - LAST BYTE SHOWN", cursor where it was
    BadAmount,       // `message`, the command line bright, cursor on it
  };
  Outcome outcome = Outcome::NewPage;
  int start = 1;
  std::string_view message{};
  bool commandTaken = false;  // a command was accepted: the command line is cleared
};

// cursorRow counts screen rows from 1 (the record lines are rows 6 to 20); commandLine is
// the 64 characters as left-justified.
ScrollStep scrollStep(const ShownPage& page, bool forward, int cursorRow, std::string_view commandLine);

}  // namespace recordview
