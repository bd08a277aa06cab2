#include "layout/source_text.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace layout {

namespace {

constexpr std::size_t kIndicatorColumn = 7;
constexpr std::size_t kFirstTextColumn = 8;
constexpr std::size_t kLastTextColumn = 72;

bool isQuote(char c) { return c == '\'' || c == '"'; }

// A period, comma or semicolon followed by a blank or the end of the line separates words;
// elsewhere it belongs to the word (9.99, ZZ,ZZ9).
bool separatorAt(const std::string& text, std::size_t p) {
  const char c = text[p];
  return (c == '.' || c == ',' || c == ';') && (p + 1 == text.size() || text[p + 1] == ' ');
}


class Reader {
 public:
  SourceText run(std::span<const std::string> lines) {
    for (std::size_t i = 0; i < lines.size() && !source_.failure; ++i)
      readLine(lines[i], static_cast<int>(i) + 1);
    if (!source_.failure && literalOpen_) fail(literalLine_, "a literal is not closed");
    separateAtLineEnd();
    return std::move(source_);
  }

 private:
  void fail(int line, const std::string& what) {
    source_.failure = "line " + std::to_string(line) + ": " + what;
  }

  void readLine(std::string_view raw, int number) {
    const std::string line = expandedLine(raw);
    if (line.size() < kIndicatorColumn) return;
    const char indicator = line[kIndicatorColumn - 1];
    bool continuation = false;
    switch (indicator) {
      case '*': case '/':  // comment lines, also inside an entry
      case 'D': case 'd':  // debugging lines, read only in a debugging compilation
        return;
      case ' ': break;
      case '-': continuation = true; break;
      default:
        fail(number, "column 7 holds " + quoted(std::string_view(&indicator, 1)) + ", which is no indicator");
        return;
    }
    std::string text;
    if (line.size() >= kFirstTextColumn)
      text = line.substr(kFirstTextColumn - 1, kLastTextColumn - kFirstTextColumn + 1);
    if (text.find_first_not_of(' ') == std::string::npos) {
      // A continuation line without text hands the continuing on to the next line that
      // has text, whatever its indicator.
      if (continuation) continueNext_ = true;
      return;
    }
    continuation = continuation || std::exchange(continueNext_, false);
    std::size_t p = 0;
    if (!continuation) {
      if (literalOpen_) {
        fail(literalLine_, "a literal is not closed");
        return;
      }
      separateAtLineEnd();
    } else {
      p = text.find_first_not_of(' ');
      if (literalOpen_) {
        // The literal goes on after the quote that opens the continued part.
        if (text[p] != quote_) {
          fail(number, "a continued literal must go on after a quote");
          return;
        }
        p = literalBody(text, p + 1);
        if (literalOpen_) return;
        p = wordBody(text, p, number);
      } else if (lineEnd_) {
        // The separator that ended the line before is a character of the word that goes
        // on here: VALUE 1. continued by 5 is the number 1.5.
        if (lineEnd_->afterWord)
          source_.tokens.back().text += lineEnd_->character;
        else
          source_.tokens.push_back(
              {Token::Kind::Word, std::string(1, lineEnd_->character), lineEnd_->line});
        lineEnd_.reset();
        p = wordBody(text, p, number);
      } else if (!source_.tokens.empty() && !source_.tokens.back().isPeriod()) {
        // The first character goes on from the last one of the word before.
        p = wordBody(text, p, number);
      }
    }
    scanWords(text, p, number);
  }

  // A separator that ends a line separates only when no continuation line follows.
  void separateAtLineEnd() {
    if (lineEnd_ && lineEnd_->character == '.')
      source_.tokens.push_back({Token::Kind::Period, ".", lineEnd_->line});
    lineEnd_.reset();
  }

  void scanWords(const std::string& text, std::size_t p, int number) {
    while (!literalOpen_) {
      while (p < text.size() && text[p] == ' ') ++p;
      if (p >= text.size()) return;
      if (text.compare(p, 2, "*>") == 0) return;  // the rest of the line is a comment
      if (separatorAt(text, p)) {
        if (text.find_first_not_of(' ', p + 1) == std::string::npos) {
          lineEnd_ = LineEnd{text[p], wordEnd_ == Place{number, p}, number};
          return;
        }
        if (text[p] == '.') source_.tokens.push_back({Token::Kind::Period, ".", number});
        ++p;
        continue;
      }
      if (text[p] == '&') {
        source_.tokens.push_back({Token::Kind::Word, "&", number});
        wordEnd_ = {number, ++p};
        continue;
      }
      source_.tokens.push_back({Token::Kind::Word, "", number});
      p = wordBody(text, p, number);
    }
  }

  // Appends the characters of a word to the last token, up to a blank or a separator. A
  // literal in quotes (with its prefix, X'41') and the '&' that joins literals are words of
  // their own, whatever stands right before or after them.
  std::size_t wordBody(const std::string& text, std::size_t p, int number) {
    Token& word = source_.tokens.back();
    const bool ended = word.text == "&" || (!word.text.empty() && isQuote(word.text.back()));
    while (!ended && p < text.size() && text[p] != ' ' && text[p] != '&' && !separatorAt(text, p)) {
      if (isQuote(text[p])) {
        if (!word.text.empty() && !isLiteralPrefix(word.text)) break;
        quote_ = text[p];
        literalOpen_ = true;
        literalLine_ = number;
        word.text += text[p];
        p = literalBody(text, p + 1);
        if (literalOpen_) return p;
        break;
      }
      word.text += text[p++];
    }
    wordEnd_ = {number, p};
    return p;
  }

  // The characters of a literal up to its closing quote (a doubled quote stands for one).
  std::size_t literalBody(const std::string& text, std::size_t p) {
    Token& word = source_.tokens.back();
    while (p < text.size()) {
      word.text += text[p];
      if (text[p] == quote_) {
        if (p + 1 < text.size() && text[p + 1] == quote_) {
          word.text += quote_;
          p += 2;
          continue;
        }
        literalOpen_ = false;
        return p + 1;
      }
      ++p;
    }
    return p;
  }

  // A separator that ended the last line of text read.
  struct LineEnd {
    char character;
    bool afterWord;  // written right after a word, not after a blank
    int line;
  };

  struct Place {
    int line;
    std::size_t column;
    bool operator==(const Place&) const = default;
  };

  SourceText source_;
  std::optional<LineEnd> lineEnd_;
  Place wordEnd_{0, 0};  // just past the last character of the last word
  bool continueNext_ = false;
  bool literalOpen_ = false;
  char quote_ = '\'';
  int literalLine_ = 0;
};

}  // namespace

bool isLiteralPrefix(std::string_view word) {
  static constexpr std::string_view kPrefixes[] = {"X", "N", "NX", "Z", "G", "B", "BX"};
  return std::any_of(std::begin(kPrefixes), std::end(kPrefixes), [word](std::string_view prefix) {
    return std::equal(word.begin(), word.end(), prefix.begin(), prefix.end(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
  });
}

std::string quoted(std::string_view text) {
  const bool printable = std::all_of(text.begin(), text.end(), [](char c) {
    return std::isprint(static_cast<unsigned char>(c));
  });
  if (printable) return "'" + std::string(text) + "'";
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string hex = "X'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex + "'";
}

std::string expandedLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string expanded;
  for (const char c : line) {
    if (c == '\t') {
      expanded.append(kTabWidth - expanded.size() % kTabWidth, ' ');
    } else {
      expanded += c;
    }
  }
  return expanded;
}

SourceText readSource(std::span<const std::string> lines) { return Reader().run(lines); }

}  // namespace layout
