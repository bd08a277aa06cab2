#include "layout/description_parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "layout/layout_builder.h"
#include "layout/source_text.h"

namespace layout {

namespace {

constexpr std::size_t kShownWordWidth = 30;

// Used for comparing keywords, which may be written in either case; names and pictures are stored
// as written. The cast to unsigned char is needed because toupper is undefined for negative
// values.
std::string upper(std::string_view word) {
  std::string up(word);
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return up;
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool allDigits(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), isDigit);
}

// A level number is written with one or two digits.
bool looksLikeLevel(std::string_view word) { return word.size() <= 2 && allDigits(word); }

bool isDataLevel(int level) { return (level >= 1 && level <= 49) || level == 77; }
// Renames, constants and condition names describe no storage of their own.
constexpr int kRenamesLevel = 66;
constexpr int kConstantLevel = 78;
constexpr int kConditionLevel = 88;

struct UsageWord {
  std::string_view word;
  Usage usage;
};
// Looked up both after USAGE and for a usage word standing alone. A usage missing here, such as
// INDEX, makes the description fail instead of being laid out with a guessed size.
constexpr std::array kUsageWords{
    UsageWord{"DISPLAY", Usage::Display},        UsageWord{"BINARY", Usage::Binary},
    UsageWord{"COMP", Usage::Binary},            UsageWord{"COMPUTATIONAL", Usage::Binary},
    UsageWord{"COMP-4", Usage::Binary},          UsageWord{"COMPUTATIONAL-4", Usage::Binary},
    UsageWord{"COMP-5", Usage::NativeBinary},    UsageWord{"COMPUTATIONAL-5", Usage::NativeBinary},
    UsageWord{"PACKED-DECIMAL", Usage::Packed},  UsageWord{"COMP-3", Usage::Packed},
    UsageWord{"COMPUTATIONAL-3", Usage::Packed}, UsageWord{"COMP-1", Usage::Float4},
    UsageWord{"COMPUTATIONAL-1", Usage::Float4}, UsageWord{"COMP-2", Usage::Float8},
    UsageWord{"COMPUTATIONAL-2", Usage::Float8},
};

std::optional<Usage> usageOf(const std::string& word) {
  for (const UsageWord& u : kUsageWords)
    if (u.word == word) return u.usage;
  return std::nullopt;
}

// The words that begin a clause; one of them right after the level means the item has no
// name of its own.
bool beginsClause(const std::string& word) {
  // A clause added to readClause needs its word here too. Otherwise an item without a name would
  // take that word as its name, and names() would run on into the clause.
  static constexpr std::array<std::string_view, 18> kClauseWords{
      "PIC",  "PICTURE",   "USAGE", "OCCURS",   "REDEFINES", "VALUE",    "VALUES", "SIGN",
      "LEADING", "TRAILING", "SYNC", "SYNCHRONIZED", "JUST", "JUSTIFIED", "BLANK", "EXTERNAL",
      "GLOBAL", "IS"};
  return usageOf(word) ||
         std::find(kClauseWords.begin(), kClauseWords.end(), word) != kClauseWords.end();
}

// Listing directives the compiler reads between entries.
bool isListingWord(const std::string& word) {
  // Looked for only where a level number is expected, and no period has to follow. Inside an entry
  // these words get no special treatment.
  return word == "EJECT" || word == "SKIP1" || word == "SKIP2" || word == "SKIP3";
}

// At least one letter is required, and a hyphen may not stand at either end: A-1 and 1A pass, 123
// and -A do not.
bool isDataName(std::string_view name) {
  if (name.empty() || name.front() == '-' || name.back() == '-') return false;
  bool letter = false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) letter = true;
    else if (!std::isdigit(byte) && c != '-' && c != '_') return false;
  }
  return letter;
}

// A value a condition name may stand for: a number, a literal in quotes (X'41' and the
// like included), a figurative constant.
bool isLiteral(const std::string& word) {
  static constexpr std::string_view kFigurative[] = {
      "ZERO",       "ZEROS",     "ZEROES",     "SPACE", "SPACES", "HIGH-VALUE", "HIGH-VALUES",
      "LOW-VALUE",  "LOW-VALUES", "QUOTE",     "QUOTES", "NULL",  "NULLS"};
  const std::size_t quote = word.find_first_of("'\"");
  if (quote != std::string::npos) {
    const std::string_view prefix = std::string_view(word).substr(0, quote);  // X of X'41'
    return prefix.empty() || isLiteralPrefix(prefix);
  }
  std::string_view number(word);
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
  const std::size_t point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  if (whole.size() + fraction.size() > 0 && std::all_of(whole.begin(), whole.end(), isDigit) &&
      std::all_of(fraction.begin(), fraction.end(), isDigit))
    return true;
  return std::ranges::find(kFigurative, upper(word)) != std::end(kFigurative);
}

// The word is cut before quoted() gets it, so a long run of source text cannot swell the message.
std::string shown(std::string_view word) { return quoted(word.substr(0, kShownWordWidth)); }

// The length of the number with a decimal point a word begins with ([+-]digits.digits), 0
// when it begins with none.
std::size_t decimalNumberLength(std::string_view word) {
  std::size_t p = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
  while (p < word.size() && isDigit(word[p])) ++p;
  if (p >= word.size() || word[p] != '.') return 0;
  const std::size_t point = p++;
  while (p < word.size() && isDigit(word[p])) ++p;
  return p > point + 1 ? p : 0;
}

// The compiler ends a number with a decimal point at its last digit, whatever follows it:
// VALUE 1.5 continued by PIC is 1.5 and PIC. A picture string (9.99CR) is read whole.
std::vector<Token> decimalNumbersSeparated(std::vector<Token> tokens) {
  std::vector<Token> out;
  bool pictureNext = false;
  for (Token& token : tokens) {
    const std::string word = upper(token.text);
    if (token.isPeriod() || pictureNext) {
      pictureNext = !token.isPeriod() && word == "IS";
      out.push_back(std::move(token));
      continue;
    }
    pictureNext = word == "PIC" || word == "PICTURE";
    std::string_view rest(token.text);
    for (std::size_t n; (n = decimalNumberLength(rest)) != 0 && n < rest.size(); rest.remove_prefix(n))
      out.push_back({Token::Kind::Word, std::string(rest.substr(0, n)), token.line});
    out.push_back({Token::Kind::Word, std::string(rest), token.line});
  }
  return out;
}

// Expects digits only. Capping at each step keeps the product far below the 64-bit limit however
// many digits there are: 99999999999 reaches the ceiling at its tenth digit and stays there.
std::int64_t countOf(const std::string& word) {
  constexpr std::int64_t kCeiling = 1'000'000'000;
  std::int64_t value = 0;
  for (char c : word) value = std::min(value * 10 + (c - '0'), kCeiling);
  return value;
}

class EntryReader {
 public:
  explicit EntryReader(std::vector<Token> tokens)
      : tokens_(decimalNumbersSeparated(std::move(tokens))) {}

  std::optional<std::string> read(std::vector<DescribedItem>& items) {
    while (next_ < tokens_.size() && !failure_) {
      if (tokens_[next_].text == std::to_string(kConditionLevel)) splitValuesToPeriod(next_ + 1);
      const Token& first = tokens_[next_++];
      if (first.isPeriod()) continue;
      if (isListingWord(upper(first.text))) continue;
      if (!looksLikeLevel(first.text)) {
        fail(first, shown(first.text) + " is not a level number");
        break;
      }
      const int level = std::stoi(first.text);
      if (level == kConditionLevel) {
        readConditionEntry(first);
        continue;
      }
      if (level == kRenamesLevel) {
        readRenamesEntry(first);
        continue;
      }
      if (level == kConstantLevel) {
        readConstantEntry();
        continue;
      }
      if (!isDataLevel(level)) {
        fail(first, "level " + first.text + " is not the level of a data description entry");
        break;
      }
      DescribedItem item;
      item.line = first.line;
      item.levelNumber = (first.text.size() == 1 ? "0" : "") + first.text;
      readEntry(item);
      items.push_back(std::move(item));
    }
    return failure_;
  }

 private:
  // Keeps the first message, as later ones may only follow from it.
  void fail(const Token& at, const std::string& what) {
    if (!failure_) failure_ = "line " + std::to_string(at.line) + ": " + what;
  }

  // Null at a period as well as at the end of the tokens. This keeps a clause from taking words of
  // the next entry.
  const Token* peekWord() const {
    if (next_ >= tokens_.size() || tokens_[next_].isPeriod()) return nullptr;
    return &tokens_[next_];
  }
  // Moves on only when the word matches, so optional words can be tried one after another.
  bool takeIf(std::string_view word) {
    const Token* t = peekWord();
    if (!t || upper(t->text) != word) return false;
    ++next_;
    return true;
  }
  // The word a clause word must be followed by.
  const Token* operand(const Token& clause, std::string_view what) {
    const Token* t = peekWord();
    if (!t) {
      fail(clause, upper(clause.text) + " is not followed by " + std::string(what));
      return nullptr;
    }
    ++next_;
    return t;
  }

  // The whole number a word must be followed by (OCCURS n, TO m).
  const Token* numberAfter(const Token& word) {
    const Token* number = operand(word, "a number");
    if (number && !allDigits(number->text)) {
      fail(*number, upper(word.text) + " is not followed by a number but by " + shown(number->text));
      return nullptr;
    }
    return number;
  }

  // The period an entry ends with: what stands before it could not be read. A level and a
  // data name there are most likely the next entry.
  void endOfEntry() {
    const Token* t = peekWord();
    if (!t) {
      if (next_ < tokens_.size()) ++next_;
      return;
    }
    const Token& before = tokens_[next_ - 1];
    if (looksLikeLevel(t->text))
      fail(*t, "the entry before level " + t->text + " has no period");
    else if (looksLikeLevel(before.text) && isDataName(t->text))
      fail(before, "the entry before level " + before.text + " has no period");
    else
      fail(*t, "cannot read " + shown(t->text));
  }

  // Between the values of a condition name the compiler takes a comma or a semicolon for a
  // separator also where no blank follows it (VALUE 1,5 is 1 and 5): the words from `from`
  // to the period are split there, outside literals in quotes.
  void splitValuesToPeriod(std::size_t from) {
    std::vector<Token> split;
    std::size_t end = from;
    for (; end < tokens_.size() && !tokens_[end].isPeriod(); ++end) {
      const Token& word = tokens_[end];
      std::string piece;
      const auto keep = [&] {
        if (!piece.empty()) split.push_back({Token::Kind::Word, std::exchange(piece, {}), word.line});
      };
      char quote = 0;  // the quote of the literal the character is in
      for (const char c : word.text) {
        if (quote == 0 && (c == ',' || c == ';')) {
          keep();
          continue;
        }
        if (c == '\'' || c == '"') quote = quote == 0 ? c : quote == c ? 0 : quote;
        piece += c;
      }
      keep();
    }
    tokens_.erase(tokens_.begin() + from, tokens_.begin() + end);
    tokens_.insert(tokens_.begin() + from, split.begin(), split.end());
  }

  // 88 name VALUE[S] [IS | ARE] value [THRU value] ... [WHEN SET TO FALSE [IS] value]. It
  // takes no storage, but is read to its end: a missing period must not hide the entries
  // after it.
  void readConditionEntry(const Token& level) {
    const Token* name = operand(level, "a condition name");
    if (!name) return;
    const Token* clause = peekWord();
    if (!takeIf("VALUE") && !takeIf("VALUES")) {
      fail(*name, "the condition name " + shown(name->text) + " has no VALUE");
      return;
    }
    if (!takeIf("IS")) takeIf("ARE");
    do {
      if (!conditionValue(*clause)) return;
      if (const Token* thru = peekWord(); takeIf("THRU") || takeIf("THROUGH"))
        if (!conditionValue(*thru)) return;
    } while (beginsValue(peekWord()));
    if (const Token* when = peekWord(); takeIf("WHEN")) {
      takeIf("SET");
      takeIf("TO");
      if (!takeIf("FALSE")) {
        fail(*when, "WHEN is not followed by SET TO FALSE");
        return;
      }
      takeIf("IS");
      if (!conditionValue(*when)) return;
    }
    endOfEntry();
  }

  static bool beginsValue(const Token* t) {
    return t && (isLiteral(t->text) || upper(t->text) == "ALL");
  }

  // A literal, or several joined by '&'.
  bool conditionValue(const Token& after) {
    takeIf("ALL");
    return joinedWords(after, isLiteral, "a literal", {"&"});
  }

  // One word or more that `accepted` takes, joined by one of `joiners` (A OF B IN C).
  template <typename Accepted>
  bool joinedWords(const Token& after, Accepted accepted, std::string_view what,
                   std::initializer_list<std::string_view> joiners) {
    for (const Token* before = &after;;) {
      const Token* word = peekWord();
      if (!word || !accepted(word->text)) {
        fail(word ? *word : *before,
             upper(before->text) + " is not followed by " + std::string(what));
        return false;
      }
      ++next_;
      before = peekWord();
      if (!before || std::none_of(joiners.begin(), joiners.end(),
                                  [this](std::string_view j) { return takeIf(j); }))
        return true;
    }
  }

  // 78 name VALUE [IS] expression: no storage of its own. Its value is not read, but a
  // level followed by a data name in it is the next entry, after a period left out.
  void readConstantEntry() {
    while (const Token* t = peekWord()) {
      ++next_;
      const Token* after = peekWord();
      if (after && looksLikeLevel(t->text) && isDataName(after->text)) {
        fail(*t, "the entry before level " + t->text + " has no period");
        return;
      }
    }
    if (next_ < tokens_.size()) ++next_;
  }

  // 66 name RENAMES item [THRU item]: no storage of its own.
  void readRenamesEntry(const Token& level) {
    const Token* name = operand(level, "a data name");
    if (!name) return;
    const Token* renames = peekWord();
    if (!takeIf("RENAMES")) {
      fail(*name, "level 66 " + shown(name->text) + " has no RENAMES");
      return;
    }
    if (!qualifiedName(*renames)) return;
    if (const Token* thru = peekWord();
        (takeIf("THRU") || takeIf("THROUGH")) && !qualifiedName(*thru))
      return;
    endOfEntry();
  }

  bool qualifiedName(const Token& after) {
    return joinedWords(after, isDataName, "a data name", {"OF", "IN"});
  }

  void readEntry(DescribedItem& item) {
    const Token* name = peekWord();
    // In "05 PIC X(3)." the word after the level begins a clause, so it is left for readClause and
    // the item becomes FILLER.
    if (name && !beginsClause(upper(name->text))) {
      if (!isDataName(name->text)) {
        fail(*name, shown(name->text) + " is not a data name");
        return;
      }
      item.dataName = name->text;
      ++next_;
    } else {
      item.dataName = "FILLER";
    }
    while (!failure_ && peekWord()) readClause(item, tokens_[next_++]);
    // The last entry may lack its period: the end of the tokens closes it as well.
    if (next_ < tokens_.size()) ++next_;  // its period
  }

  void readClause(DescribedItem& item, const Token& clause) {
    const std::string word = upper(clause.text);
    if (word == "PIC" || word == "PICTURE") {
      takeIf("IS");
      if (const Token* picture = operand(clause, "a picture")) item.picture = picture->text;
    } else if (word == "USAGE") {
      takeIf("IS");
      if (const Token* usage = operand(clause, "a usage")) {
        if (const auto u = usageOf(upper(usage->text))) item.usage = *u;
        else fail(*usage, "the usage " + shown(usage->text) + " is not read");
      }
    } else if (const auto usage = usageOf(word)) {
      item.usage = *usage;
    } else if (word == "OCCURS") {
      readOccurs(item, clause);
    } else if (word == "REDEFINES") {
      if (const Token* target = operand(clause, "a data name")) item.redefinedName = target->text;
    } else if (word == "VALUE" || word == "VALUES") {
      if (!takeIf("IS")) takeIf("ARE");
      takeIf("ALL");
      // The value does not change the layout: any word is taken for it, or several joined
      // by '&' into one literal.
      joinedWords(clause, [](std::string_view) { return true; }, "a value", {"&"});
    } else if (word == "SIGN") {
      takeIf("IS");
      const Token* position = operand(clause, "LEADING or TRAILING");
      if (position) readSign(item, *position);
    } else if (word == "LEADING" || word == "TRAILING") {
      readSign(item, clause);
    } else if (word == "SYNC" || word == "SYNCHRONIZED") {
      item.synchronized = true;
      if (!takeIf("LEFT")) takeIf("RIGHT");
    } else if (word == "JUST" || word == "JUSTIFIED") {
      takeIf("RIGHT");
    } else if (word == "BLANK") {
      takeIf("WHEN");
      if (!takeIf("ZERO") && !takeIf("ZEROS") && !takeIf("ZEROES"))
        fail(clause, "BLANK is not followed by WHEN ZERO");
    } else if (word == "EXTERNAL" || word == "GLOBAL" ||
               (word == "IS" && (takeIf("EXTERNAL") || takeIf("GLOBAL")))) {
      // Where the item is kept, not how it is laid out.
    } else if (looksLikeLevel(clause.text)) {
      fail(clause, "the entry before level " + clause.text + " has no period");
    } else {
      fail(clause, "cannot read " + shown(clause.text));
    }
  }

  void readSign(DescribedItem& item, const Token& position) {
    const std::string word = upper(position.text);
    if (word != "LEADING" && word != "TRAILING") {
      fail(position, "SIGN is not followed by LEADING or TRAILING");
      return;
    }
    item.sign = word == "LEADING" ? SignPosition::FirstDigit : SignPosition::LastDigit;
    if (takeIf("SEPARATE")) {
      // Replaces the position just set, so whether a separate sign leads or trails is not
      // recorded; it takes its own character either way.
      item.sign = SignPosition::Separate;
      takeIf("CHARACTER");
    }
  }

  // OCCURS [n TO] m [TIMES] [DEPENDING ON name] [ASCENDING/DESCENDING KEY IS names]
  // [INDEXED BY names]: the item takes room for m occurrences.
  void readOccurs(DescribedItem& item, const Token& clause) {
    const Token* count = numberAfter(clause);
    if (!count) return;
    item.occursCount = countOf(count->text);
    if (const Token* to = peekWord(); takeIf("TO")) {
      const Token* highest = numberAfter(*to);
      if (!highest) return;
      if (countOf(highest->text) <= *item.occursCount) {
        fail(*highest, "OCCURS " + count->text + " TO " + highest->text +
                           ": the highest number of occurrences must be greater than the lowest");
        return;
      }
      item.occursCount = countOf(highest->text);
    }
    takeIf("TIMES");
    for (;;) {
      if (takeIf("DEPENDING")) {
        takeIf("ON");
        item.occursDepending = true;
        names();
      } else if (takeIf("ASCENDING") || takeIf("DESCENDING")) {
        takeIf("KEY");
        takeIf("IS");
        names();
      } else if (takeIf("INDEXED")) {
        takeIf("BY");
        names();
      } else {
        return;
      }
    }
  }

  // Data names up to the next clause word, qualified ones (A OF B) included.
  void names() {
    // For "N OF REC INDEXED BY I" this consumes N, OF and REC and stops at INDEXED, which
    // readOccurs then takes. The names are not kept, and an empty list is no failure.
    while (const Token* t = peekWord()) {
      const std::string word = upper(t->text);
      if (word == "OF" || word == "IN") {
        ++next_;
        continue;
      }
      if (beginsClause(word) || word == "DEPENDING" || word == "ASCENDING" ||
          word == "DESCENDING" || word == "INDEXED" || !isDataName(t->text))
        return;
      ++next_;
    }
  }

  std::vector<Token> tokens_;
  // Index of the first token not yet consumed.
  std::size_t next_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace

ParsedLayout parseDescription(std::span<const std::string> lines) {
  ParsedLayout parsed;
  SourceText source = readSource(lines);
  if (source.failure) {
    parsed.failure = source.failure;
    return parsed;
  }
  std::vector<DescribedItem> items;
  if (const auto failure = EntryReader(std::move(source.tokens)).read(items)) {
    parsed.failure = failure;
    return parsed;
  }
  // Reached by empty input, and also by one holding only entries without storage, such as level
  // 88.
  if (items.empty()) {
    parsed.failure = "no record description found";
    return parsed;
  }
  LaidOut laidOut = LayoutBuilder::layOut(items);
  parsed.failure = std::move(laidOut.failure);
  // Entries and notes are handed over only when the layout succeeded, so a caller never gets part
  // of a record together with a failure.
  if (!parsed.failure) {
    parsed.entries = std::move(laidOut.entries);
    parsed.notes = std::move(laidOut.notes);
  }
  return parsed;
}

}  // namespace layout
