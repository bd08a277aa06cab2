#include "layout/picture.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace layout {

std::string_view fieldTypeCode(FieldType type) {
  switch (type) {
    case FieldType::Group: return "GP";
    case FieldType::Character: return "CH";
    case FieldType::Zoned: return "ZN";
    case FieldType::Binary: return "BI";
    case FieldType::Packed: return "PD";
    case FieldType::Other: break;
  }
  return "  ";
}

namespace {

// A factor larger than any record could hold; keeps the arithmetic far from overflow while
// still reaching the length checks of the caller.
constexpr std::int64_t kFactorCeiling = 1'000'000'000;

struct Symbol {
  char symbol;
  std::int64_t count;
};

// The picture as symbols with their repetitions: 99(3) is four 9s, X(5)XX seven Xs.
// Returns false for a factor without a symbol before it, without its closing parenthesis,
// or holding anything but digits.
bool expandPicture(std::string_view picture, std::vector<Symbol>& symbols) {
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c != '(') {
      symbols.push_back({c, 1});
      continue;
    }
    const std::size_t close = picture.find(')', i);
    if (symbols.empty() || close == std::string_view::npos || close == i + 1) return false;
    std::int64_t factor = 0;
    for (std::size_t j = i + 1; j < close; ++j) {
      if (!std::isdigit(static_cast<unsigned char>(picture[j]))) return false;
      factor = std::min(factor * 10 + (picture[j] - '0'), kFactorCeiling);
    }
    if (factor == 0) return false;
    symbols.back().count += factor - 1;
    i = close;
  }
  return true;
}

std::int64_t numericLength(std::int64_t digits, Usage usage) {
  switch (usage) {
    case Usage::Binary: return digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
    case Usage::Packed: return digits / 2 + 1;
    case Usage::Display: break;
  }
  return digits;
}

FieldType numericType(Usage usage) {
  switch (usage) {
    case Usage::Binary: return FieldType::Binary;
    case Usage::Packed: return FieldType::Packed;
    case Usage::Display: break;
  }
  return FieldType::Zoned;
}

// S9(n)V9(m) in any spelling: an optional leading S, 9s, at most one V, more 9s.
bool analyseNumeric(const std::vector<Symbol>& symbols, Usage usage, PictureAnalysis& out) {
  std::size_t i = 0;
  const bool signedPicture = symbols[0].symbol == 'S';
  if (signedPicture) {
    if (symbols[0].count != 1) return false;
    ++i;
  }
  std::int64_t integer = 0, decimals = 0;
  bool afterPoint = false;
  for (; i < symbols.size(); ++i) {
    const Symbol& s = symbols[i];
    if (s.symbol == '9') {
      (afterPoint ? decimals : integer) += s.count;
    } else if (s.symbol == 'V' && !afterPoint && s.count == 1) {
      afterPoint = true;
    } else {
      return false;
    }
  }
  if (integer == 0 && decimals == 0 && !afterPoint) return false;  // a lone S
  out.fieldType = numericType(usage);
  out.signFlag = signedPicture ? 'Y' : 'N';
  out.integerDigits = static_cast<int>(std::min(integer, kFactorCeiling));
  out.decimalPlaces = static_cast<int>(std::min(decimals, kFactorCeiling));
  out.fieldLength = out.storageLength = numericLength(integer + decimals, usage);
  return true;
}

// X first, then any mix of the symbols that each take one character of an alphanumeric
// item.
bool analyseAlphanumeric(const std::vector<Symbol>& symbols, PictureAnalysis& out) {
  std::int64_t length = 0;
  for (const Symbol& s : symbols) {
    if (std::string_view("XA9B0/").find(s.symbol) == std::string_view::npos) return false;
    length += s.count;
  }
  out.fieldType = FieldType::Character;
  out.fieldLength = out.storageLength = length;
  return true;
}

// Edited, alphabetic and scaled pictures are not analysed; what they occupy is still known.
std::int64_t unanalysedStorage(const std::vector<Symbol>& symbols, Usage usage) {
  std::int64_t characters = 0, digits = 0;
  for (const Symbol& s : symbols) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s.symbol)));
    if (c == '9') digits += s.count;
    if (c != 'S' && c != 'V' && c != 'P') characters += s.count;
  }
  return usage == Usage::Display ? characters : numericLength(digits, usage);
}

}  // namespace

PictureAnalysis analysePicture(std::string_view picture, Usage usage) {
  PictureAnalysis out;
  if (usage == Usage::Binary) out.fieldType = FieldType::Binary;
  if (usage == Usage::Packed) out.fieldType = FieldType::Packed;
  std::vector<Symbol> symbols;
  const bool wellFormed = expandPicture(picture, symbols);
  if (symbols.empty()) return out;
  if (wellFormed) {
    const char first = symbols[0].symbol;
    if ((first == 'S' || first == '9' || first == 'V') && analyseNumeric(symbols, usage, out))
      return out;
    if (first == 'X' && analyseAlphanumeric(symbols, out)) return out;
  }
  out.storageLength = unanalysedStorage(symbols, usage);
  return out;
}

std::string normalisedPicture(const LayoutEntry& entry) {
  switch (entry.fieldType) {
    case FieldType::Character: return "X(" + std::to_string(entry.fieldLength) + ")";
    case FieldType::Zoned:
    case FieldType::Binary:
    case FieldType::Packed: {
      std::string text;
      if (entry.integerDigits > 0) text += "9(" + std::to_string(entry.integerDigits) + ")";
      if (entry.decimalPlaces > 0) text += "V9(" + std::to_string(entry.decimalPlaces) + ")";
      if (!text.empty() && entry.signFlag == 'Y') text.insert(0, "S");
      return text;
    }
    case FieldType::Group:
    case FieldType::Other: break;
  }
  return {};
}

std::string_view usageText(FieldType type) {
  if (type == FieldType::Packed) return "COMP-3";
  if (type == FieldType::Binary) return "COMP";
  return {};
}

}  // namespace layout
