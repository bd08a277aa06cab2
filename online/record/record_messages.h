// What the character/hex record view screens can say.
#pragma once

#include <string_view>

#include "online/record_display.h"
#include "online/shown_image.h"

namespace recordview::messages {

inline constexpr std::string_view kPfLine =
    "PF: ENTER-UPDATE    1-MAP   2-HEX/CHAR    3-EXIT    5-FIND   7/8-DOWN/UP";
inline constexpr std::string_view kRuler =
    "----+----1----+----2----+----3----+----4----+----5----+----6----";

// Scrolling.
inline constexpr std::string_view kLastByteShown = "NO MORE - LAST BYTE SHOWN";
inline constexpr std::string_view kCommandUnrecognized = "COMMAND UNRECOGNIZED";
inline constexpr std::string_view kCommandTooLong = "INVALID COMMAND OR VALUE TOO BIG";

// Find.
inline constexpr std::string_view kNoSearchArgument = "NO SEARCH ARGUMENT ENTERED";
inline constexpr std::string_view kInvalidHexSymbol = "INVALID HEX SYMBOL AT CURSOR POSITION";
inline constexpr std::string_view kArgumentUnrecognized = "SEARCH ARGUMENT UNREGOGNIZED";  // as it always read
inline constexpr std::string_view kBottomOfData = "BOTTOM OF DATA REACHED";
inline constexpr std::string_view kArgumentNotFound = "SEARCH ARGUMENT NOT FOUND";

// Update and key-change protection.
inline constexpr std::string_view kConfirmUpdate = "PRESS ENTER TO CONFIRM UPDATE";
inline constexpr std::string_view kRecordUpdated = "RECORD UPDATED";                     // RLENS3
inline constexpr std::string_view kRelativeRecordUpdated = "CONGRATULATIONS! YOU DID IT!";  // RLENSE
// ENTER on a screen that shows no page of the record (its display failed).
inline constexpr std::string_view kNoPageShown = "NO RECORD SHOWN. NOTHING UPDATED";
// The confirming ENTER found the page's bytes changed by another task since they were shown.
inline constexpr std::string_view kChangedElsewhere = online::kChangedElsewhereText;
// A typed byte that stands for no character (FIELD MARK, DUP, ...), the cursor on it.
inline constexpr std::string_view kInvalidCharacter = online::kInvalidCharacterText;
inline constexpr std::string_view kKeyChanged =
    "KEY CHANGED. PF9 - RESTORE KEY; PF10 - REMOVE ALL CHANGES ON THE CURRENT SCREEN";

// The layout view.
inline constexpr std::string_view kMapNotFound = "MAP NOT FOUND";
inline constexpr std::string_view kNoMapFound = "NO MAP FOUND";

}  // namespace recordview::messages
