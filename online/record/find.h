// PF5: find a string in the record. The argument is typed on the command line as text in
// double quotes, as hex digits (X"C1C2", any number of digits, matching from either half
// of a byte), or as a plain word; it is kept as hex digit characters, so that one compare
// serves all three forms. The search runs from the byte under the cursor toward the end of
// the record and never wraps by itself.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace recordview {

struct FindArgument {
  std::string digits;  // hex digit characters: two a character of a text
  bool hex = false;
};

struct ParsedFind {
  enum class Outcome { Argument, InvalidHexDigit, Unrecognized };
  Outcome outcome = Outcome::Argument;
  FindArgument argument;
  int invalidPosition = 0;  // 1-based position on the command line of the bad hex digit
};

// The command line (64 characters, left-justified, with a character above the blank).
ParsedFind parseFindArgument(std::string_view commandLine);

struct FindPage {
  int firstByte;
  int lastByte;
  int recordLength;
  bool hexMode;
};

// FindStartByte: the record byte under the input's cursor; the first byte of the page for a
// cursor above the data, the byte after the page for one below it; 1 when that lies past the
// record.
int findStartByte(int cursorPosition, const FindPage& page);

struct FindMatch {
  int byte;            // 1-based
  int halfByteOffset;  // 1: a hex argument that starts on the low half of `byte`
};

// SearchRecord: the first match from `startByte` on, within the record's recordLength
// bytes (bytes past its end compare as blanks). A match at the start byte itself is passed
// over unless acceptAtStart.
std::optional<FindMatch> searchRecord(std::span<const char> record, int recordLength,
                                      const FindArgument& argument, int startByte, bool acceptAtStart);

// "'<input>' STARTS AT <n> BYTE", cut to the message line.
std::string findMatchMessage(std::string_view findInput, int byte);

struct MatchShown {
  std::optional<int> newPageStart;  // the page that shows the match, when this one does not
  int cursor;
};

// ShowFindMatch: where the match is shown and where the cursor goes (on its digit rows for a
// hex argument in hex mode).
MatchShown showFindMatch(const FindMatch& match, const FindPage& page, bool hexArgument);

}  // namespace recordview
