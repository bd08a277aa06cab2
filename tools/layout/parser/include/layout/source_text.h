// The words of a COBOL record description in fixed format, as the compiler reads them:
// columns 1 to 6 are the sequence area, column 7 the indicator ('*' or '/' a comment line,
// 'D' a debugging line, '-' a continuation), columns 8 to 72 the text, columns 73 on the
// identification area, which is not read. A tab moves to the next multiple of 8 columns.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

struct Token {
  enum class Kind { Word, Period } kind = Kind::Word;
  std::string text;  // a word as written; a literal is one word, quotes included
  int line = 0;      // 1-based line of the description the word begins on
  bool isPeriod() const { return kind == Kind::Period; }
};

struct SourceText {
  std::vector<Token> tokens;
  std::optional<std::string> failure;  // "line N: ..." when a line cannot be read
};

inline constexpr int kTabWidth = 8;

SourceText readSource(std::span<const std::string> lines);

// Whether `word` is one of the letters a literal in quotes may begin with: X'41', N'...',
// Z'...' and the like. A quote after any other word begins a word of its own.
bool isLiteralPrefix(std::string_view word);

// Text as a message quotes it: 'WORD', or X'01FF' when it holds bytes that are no text.
std::string quoted(std::string_view text);

// The line as the compiler sees it: tabs expanded, a carriage return at its end dropped.
std::string expandedLine(std::string_view line);

}  // namespace layout
