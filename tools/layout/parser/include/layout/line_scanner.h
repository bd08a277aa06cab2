// Words of one fixed-format description line, columns 8 to 80.
#pragma once

#include <string>
#include <string_view>

namespace layout {

inline constexpr int kLineWidth = 80;
inline constexpr int kFirstScanColumn = 8;

enum class Delimiter { Blank, Period, EndOfLine };

struct Word {
  std::string text;
  Delimiter delimiter = Delimiter::EndOfLine;
  bool endsEntry() const { return delimiter == Delimiter::Period; }
};

class LineScanner {
 public:
  // The line is cut or blank-padded to 80 columns; tabs count as blanks.
  explicit LineScanner(std::string_view line = {});

  // Column 7: '*' marks a comment line.
  bool isComment() const { return buffer_[6] == '*'; }
  bool isBlank() const;

  void startAt(int column) { next_ = column; }
  void skipBlanks();
  bool atEnd() const { return next_ > kLineWidth; }

  // A level number: a run of characters up to a blank or column 80.
  Word levelWord();
  // Any other word. A period ends it only when a blank or the end of the line follows, so
  // 1.5 and 9.99 stay whole; a literal is taken whole, up to its closing quote, so nothing
  // inside it is read as a word.
  Word clauseWord();

 private:
  char at(int column) const { return buffer_[static_cast<std::size_t>(column - 1)]; }
  bool separatorPeriodAt(int column) const;
  int literalEnd(int column) const;
  Word scan(bool periodDelimits);

  std::string buffer_;
  int next_ = kFirstScanColumn;
};

}  // namespace layout
