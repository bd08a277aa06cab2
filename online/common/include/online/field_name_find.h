// The rules the layout programs' PF5 shares: which names may be searched for, and whether a
// field record's data name holds the name.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace online {

namespace find_text {
inline constexpr std::string_view kEnterFieldName = "ENTER FIELD NAME TO FIND";
inline constexpr std::string_view kEndsWithHyphen = "FIELD NAME CAN NOT END WITH HYPHEN";
inline constexpr std::string_view kTwoHyphens = "AT LEAST TWO HYPHENS IN A ROW";
inline constexpr std::string_view kInvalidNameCharacter = "INVALID CHARACTER IN THE FIELD NAME";
inline constexpr std::string_view kSearchAfterLastField = "SEARCH REQUESTED AFTER LAST FIELD OF THE MAP";
inline constexpr std::string_view kEndOfDataNotFound =
    "END OF DATA REACHED. FIELD NOT FOUND.  PF5 SEARCH FROM THE VERY BEGINNING";
inline constexpr std::string_view kFieldNotFound = "FIELD NOT FOUND";
inline constexpr std::string_view kFieldFound = "FIELD FOUND";
}  // namespace find_text

// The name PF5 searches for: the typed one when the command field holds any, else the last
// one; its first 30 characters with binary zeros as blanks, without the blanks around it.
// Empty when both are blank (binary zeros count as blanks).
std::string findName(std::string_view typed, std::string_view lastName);

// CheckFindName: the message of the first character that breaks the rules (digits, letters,
// blanks and single inner hyphens), or empty.
std::string_view findNameError(std::string_view name);

// MatchFieldName: the name occurs within the significant characters (nameLength) of the
// field record's data name; capital and small letters differ.
bool fieldNameMatches(std::span<const char> fieldRecord, std::string_view name);

}  // namespace online
