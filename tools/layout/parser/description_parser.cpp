#include "layout/description_parser.h"

#include <algorithm>
#include <cctype>

#include "layout/layout_builder.h"
#include "layout/line_scanner.h"

namespace layout {

namespace {

bool isLevelNumber(const std::string& word) {
  return word.size() == 2 && std::isdigit(static_cast<unsigned char>(word[0])) &&
         std::isdigit(static_cast<unsigned char>(word[1]));
}

// Condition names and renames describe no storage of their own.
bool isConditionLevel(const std::string& level) { return level == "66" || level == "88"; }

std::optional<Usage> usageWord(const std::string& word) {
  if (word == "COMPUTATIONAL" || word == "COMP" || word == "COMP-4" ||
      word == "COMPUTATIONAL-4")
    return Usage::Binary;
  if (word == "COMP-3" || word == "COMPUTATIONAL-3") return Usage::Packed;
  return std::nullopt;
}

// The words the parser acts on; one of them right after the level means the item has no
// name of its own.
bool isClauseKeyword(const std::string& word) {
  return word == "PIC" || word == "OCCURS" || word == "REDEFINES" || usageWord(word);
}

std::int64_t leadingNumber(const std::string& word) {
  constexpr std::int64_t kCeiling = 1'000'000'000;
  std::int64_t value = 0;
  for (char c : word) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = std::min(value * 10 + (c - '0'), kCeiling);
  }
  return value;
}

class DescriptionParser {
 public:
  explicit DescriptionParser(std::span<const std::string> lines) : lines_(lines) {}

  ParsedLayout run() {
    while (readLine() && !builder_.failure()) {
      if (scanner_.isComment() || scanner_.isBlank()) continue;
      parseEntry();
    }
    builder_.endDescription();
    ParsedLayout parsed;
    parsed.failure = builder_.failure();
    if (!parsed.failure) parsed.entries = builder_.entries();
    return parsed;
  }

 private:
  bool readLine() {
    if (next_ >= lines_.size()) return false;
    scanner_ = LineScanner(lines_[next_++]);
    return true;
  }

  // An entry goes on in area B of the following lines, whatever they hold.
  std::optional<Word> nextWordOfEntry() {
    while (scanner_.atEnd()) {
      if (!readLine()) return std::nullopt;
      scanner_.startAt(kFirstScanColumn);
      scanner_.skipBlanks();
    }
    return scanner_.clauseWord();
  }

  void parseEntry() {
    scanner_.startAt(kFirstScanColumn);
    Word level = scanner_.levelWord();
    if (level.text.empty()) level = scanner_.levelWord();
    if (!isLevelNumber(level.text)) return;
    if (isConditionLevel(level.text)) {
      skipConditionEntry();
      return;
    }
    DescribedItem item;
    item.levelNumber = level.text;
    builder_.beginEntry(item.levelNumber);
    bool complete = false;
    if (const auto name = nextWordOfEntry()) {
      if (isClauseKeyword(name->text)) {
        item.dataName = "FILLER";
        complete = actOn(*name, item);
      } else {
        item.dataName = name->text;
        complete = name->endsEntry();
      }
    } else {
      complete = true;
    }
    while (!complete) {
      const auto word = nextWordOfEntry();
      complete = !word || actOn(*word, item);
    }
    builder_.finishEntry(item);
  }

  // Its values may go on over lines that would otherwise read as entries (88 OK VALUES 1
  // then a line 10 20.), so it is passed over up to its own closing period.
  void skipConditionEntry() {
    for (;;) {
      while (scanner_.atEnd()) {
        do {
          if (!readLine()) return;
        } while (scanner_.isComment() || scanner_.isBlank());
        scanner_.startAt(kFirstScanColumn);
      }
      if (scanner_.clauseWord().endsEntry()) return;
    }
  }

  // Acts on one clause word; true when the entry is complete.
  bool actOn(const Word& word, DescribedItem& item) {
    if (word.text == "PIC") {
      auto picture = nextWordOfEntry();
      if (picture && picture->text == "IS" && !picture->endsEntry()) picture = nextWordOfEntry();
      item.picture = picture ? picture->text : std::string();
      return !picture || picture->endsEntry();
    }
    if (const auto usage = usageWord(word.text)) {
      item.usage = *usage;
    } else if (word.text == "OCCURS") {
      const auto count = nextWordOfEntry();
      item.occursCount = count ? leadingNumber(count->text) : 0;
      return !count || count->endsEntry();
    } else if (word.text == "REDEFINES") {
      const auto target = nextWordOfEntry();
      item.redefinedName = target ? target->text : std::string();
      return !target || target->endsEntry();
    }
    return word.endsEntry();
  }

  std::span<const std::string> lines_;
  std::size_t next_ = 0;
  LineScanner scanner_;
  LayoutBuilder builder_;
};

}  // namespace

ParsedLayout parseDescription(std::span<const std::string> lines) {
  return DescriptionParser(lines).run();
}

}  // namespace layout
