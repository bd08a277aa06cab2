/*
 * Carries a name search in three steps: findName settles the text to look for, findNameError
 * checks its characters, and fieldNameMatches tests it against one record. No state is kept
 * between calls, so the caller holds the last name and walks the records.
 */
#include "online/field_name_find.h"

#include <algorithm>

#include "bytes/layout.h"
#include "formats/control_file.h"

namespace online {

namespace {
constexpr std::size_t kNameLength = 30;
bool letterClass(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == ' '; }
// The explicit length 2 keeps the zero byte in the set; a plain literal would end at it.
bool blank(std::string_view s) { return s.find_first_not_of(std::string_view("\0 ", 2)) == std::string_view::npos; }
}  // namespace

std::string findName(std::string_view typed, std::string_view lastName) {
  if (blank(typed) && blank(lastName)) return {};
  std::string text(blank(typed) ? lastName : typed.substr(0, kNameLength));
  text.resize(kNameLength, ' ');
  // Must come before the trimming below, which strips blanks only.
  std::replace(text.begin(), text.end(), '\0', ' ');
  const auto f = text.find_first_not_of(' ');
  return text.substr(f, text.find_last_not_of(' ') - f + 1);
}

std::string_view findNameError(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char ch = name[i];
    std::string_view error;
    // Tested at every character, with later tests overriding it: "A?-" reports the ending at 'A',
    // but "?A-" reports the invalid character.
    if (name.back() == '-') error = find_text::kEndsWithHyphen;
    if (i > 0 && ch == '-' && name[i - 1] == '-') error = find_text::kTwoHyphens;
    if (!(ch >= '0' && ch <= '9') && !letterClass(ch) && ch != '-') error = find_text::kInvalidNameCharacter;
    if (!error.empty()) return error;
  }
  return {};
}

bool fieldNameMatches(std::span<const char> fieldRecord, std::string_view name) {
  using R = formats::LayoutFieldRecord;
  if (fieldRecord.size() < static_cast<std::size_t>(formats::kControlRecordLength)) return false;
  const std::string_view nameLengthDigits(fieldRecord.data() + R::kNameLength.offset, 2);
  int significant = 0;
  for (char d : nameLengthDigits) {
    if (d < '0' || d > '9') return false;
    significant = significant * 10 + (d - '0');
  }
  // Keeps the view inside the data name when the two digits claim more than its width.
  significant = std::min(significant, R::kDataName.width);
  const std::string_view dataName(fieldRecord.data() + R::kDataName.offset, static_cast<std::size_t>(significant));
  // An empty name would otherwise be found in every record.
  return !name.empty() && dataName.find(name) != std::string_view::npos;
}

}  // namespace online
