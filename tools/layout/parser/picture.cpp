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
    if (c == ')') return false;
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
    // The machine's own binary takes no more bytes than its digits need.
    case Usage::NativeBinary: return digits <= 2 ? 1 : digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
    case Usage::Packed: return digits / 2 + 1;
    case Usage::Display:
    case Usage::Float4:
    case Usage::Float8: break;
  }
  return digits;
}

FieldType numericType(Usage usage) {
  switch (usage) {
    case Usage::Binary: return FieldType::Binary;
    case Usage::Packed: return FieldType::Packed;
    case Usage::Display:
    case Usage::NativeBinary:
    case Usage::Float4:
    case Usage::Float8: break;
  }
  return FieldType::Zoned;
}

bool isNumericSymbol(char c) { return c == '9' || c == 'S' || c == 'V' || c == 'P'; }

// S9(n)V9(m) in any spelling, with scaling positions P: an optional leading S, 9s and Ps,
// at most one V. False when the picture is not of that form.
bool analyseNumeric(const std::vector<Symbol>& symbols, Usage usage, SignPosition sign,
                    PictureAnalysis& out) {
  std::size_t i = 0;
  const bool signedPicture = symbols[0].symbol == 'S';
  if (signedPicture) {
    if (symbols[0].count != 1) return false;
    ++i;
  }
  std::int64_t integer = 0, decimals = 0, scaling = 0;
  bool afterPoint = false;
  for (; i < symbols.size(); ++i) {
    const Symbol& s = symbols[i];
    if (s.symbol == '9') {
      (afterPoint ? decimals : integer) += s.count;
    } else if (s.symbol == 'P') {
      scaling += s.count;
    } else if (s.symbol == 'V' && !afterPoint && s.count == 1) {
      afterPoint = true;
    } else {
      return false;
    }
  }
  const bool scaled = scaling > 0;
  if (integer == 0 && decimals == 0 && !afterPoint && !scaled) return false;  // a lone S
  const std::int64_t digits = integer + decimals;
  out.digits = digits;
  out.scalingPositions = scaling;
  out.storageLength = numericLength(digits, usage);
  if (sign != SignPosition::LastDigit && (!signedPicture || usage != Usage::Display)) {
    out.failure = "a SIGN clause needs a signed picture of usage DISPLAY";
    return true;
  }
  if (sign == SignPosition::Separate) {
    out.storageLength += 1;
    out.storedAsCharacters = "a number with a separate sign";
  } else if (sign == SignPosition::FirstDigit) {
    out.storedAsCharacters = "a number with its sign in the first digit";
  } else if (scaled) {
    out.storedAsCharacters = "a number with scaling positions (P)";
  } else if (usage == Usage::NativeBinary) {
    out.storedAsCharacters = "binary in the machine's byte order";
  }
  if (out.storedAsCharacters) {
    out.fieldType = FieldType::Character;
    out.fieldLength = out.storageLength;
    return true;
  }
  out.fieldType = numericType(usage);
  out.signFlag = signedPicture ? 'Y' : 'N';
  out.integerDigits = static_cast<int>(std::min(integer, kFactorCeiling));
  out.decimalPlaces = static_cast<int>(std::min(decimals, kFactorCeiling));
  out.fieldLength = out.storageLength;
  return true;
}

// Alphanumeric, alphabetic and edited pictures: one character for every symbol but the
// ones that mark a sign, a decimal point or scaling without taking a position.
void analyseCharacters(const std::vector<Symbol>& symbols, PictureAnalysis& out) {
  std::int64_t length = 0;
  for (const Symbol& s : symbols)
    if (s.symbol != 'S' && s.symbol != 'V' && s.symbol != 'P') length += s.count;
  out.fieldType = FieldType::Character;
  out.fieldLength = out.storageLength = length;
}

}  // namespace

PictureAnalysis analysePicture(std::string_view written, Usage usage, SignPosition sign) {
  PictureAnalysis out;
  std::string picture(written);
  for (char& c : picture) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<Symbol> symbols;
  const bool wellFormed = expandPicture(picture, symbols);
  // National, boolean, DBCS and floating-point edited pictures (N, 1, G, E) are not read.
  const bool known = std::all_of(symbols.begin(), symbols.end(), [](const Symbol& s) {
    return std::string_view("ABPSVXZ09/,.+-*$CRD").find(s.symbol) != std::string_view::npos;
  });
  if (!wellFormed || symbols.empty() || !known) {
    out.failure = "picture " + std::string(written) + " is not read";
    return out;
  }
  if (usage == Usage::Float4 || usage == Usage::Float8) {
    out.failure = "a floating-point item has no picture";
    return out;
  }
  const bool numeric = std::all_of(symbols.begin(), symbols.end(),
                                   [](const Symbol& s) { return isNumericSymbol(s.symbol); });
  if (numeric) {
    if (!analyseNumeric(symbols, usage, sign, out))
      out.failure = "picture " + std::string(written) + " is not read";
    return out;
  }
  if (usage != Usage::Display) {
    out.failure = "a binary or packed item needs a numeric picture";
    return out;
  }
  if (sign != SignPosition::LastDigit) {
    out.failure = "a SIGN clause needs a signed picture of usage DISPLAY";
    return out;
  }
  analyseCharacters(symbols, out);
  return out;
}

PictureAnalysis analyseUsageOnly(Usage usage) {
  PictureAnalysis out;
  if (usage != Usage::Float4 && usage != Usage::Float8) {
    out.failure = "an elementary item needs a picture";
    return out;
  }
  out.fieldType = FieldType::Character;
  out.fieldLength = out.storageLength = usage == Usage::Float4 ? 4 : 8;
  out.storedAsCharacters = "floating point";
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
