/*
 * Cuts one description line into words by column. The constructor fixes the text at 80 columns,
 * and a cursor moves right over it, each word starting where the last call left off. Level and
 * clause words share one scan, which heeds periods and quotes only for clause words.
 */
#include "layout/line_scanner.h"

#include <algorithm>

namespace layout {

LineScanner::LineScanner(std::string_view line) : buffer_(line.substr(0, kLineWidth)) {
  buffer_.resize(kLineWidth, ' ');
  std::replace(buffer_.begin(), buffer_.end(), '\t', ' ');
  std::replace(buffer_.begin(), buffer_.end(), '\r', ' ');
}

bool LineScanner::isBlank() const {
  return buffer_.find_first_not_of(' ') == std::string::npos;
}

void LineScanner::skipBlanks() {
  while (!atEnd() && at(next_) == ' ') ++next_;
}

bool LineScanner::separatorPeriodAt(int column) const {
  return at(column) == '.' && (column == kLineWidth || at(column + 1) == ' ');
}

// The column after a literal that opens at column: after its closing quote (a doubled quote
// stands for one quote inside it), or past the line when it is continued on the next one.
int LineScanner::literalEnd(int column) const {
  const char quote = at(column);
  int c = column + 1;
  while (c <= kLineWidth) {
    if (at(c) == quote) {
      // In 'IT''S' the pair after IT is stepped over together, so the literal ends at the quote
      // after S.
      if (c < kLineWidth && at(c + 1) == quote) {
        c += 2;
        continue;
      }
      return c + 1;
    }
    ++c;
  }
  return kLineWidth + 1;
}

Word LineScanner::scan(bool periodDelimits) {
  Word word;
  if (atEnd()) return word;
  if (at(next_) == ' ') {
    // A scan that starts on a blank returns an empty word and only moves the cursor. This happens
    // after a period, whose following blanks are not skipped.
    skipBlanks();
    word.delimiter = atEnd() ? Delimiter::EndOfLine : Delimiter::Blank;
    return word;
  }
  int c = next_;
  while (c <= kLineWidth) {
    const char ch = at(c);
    if (ch == ' ' || (periodDelimits && separatorPeriodAt(c))) break;
    const bool opensLiteral = ch == '\'' || ch == '"';
    // Jumping past the whole literal keeps blanks and periods inside it from ending the word.
    const int after = periodDelimits && opensLiteral ? literalEnd(c) : c + 1;
    word.text.append(buffer_, static_cast<std::size_t>(c - 1), static_cast<std::size_t>(after - c));
    c = after;
  }
  next_ = c;
  if (atEnd()) {
    word.delimiter = Delimiter::EndOfLine;
  } else if (at(next_) == '.') {
    word.delimiter = Delimiter::Period;
    ++next_;
  } else {
    word.delimiter = Delimiter::Blank;
    skipBlanks();
  }
  return word;
}

Word LineScanner::levelWord() { return scan(false); }
Word LineScanner::clauseWord() { return scan(true); }

}  // namespace layout
