// Everything the layout record views say on their message line, and the PF line.
#pragma once

#include <string_view>

#include "online/record_display.h"
#include "online/shown_image.h"

namespace layoutview::messages {

inline constexpr std::string_view kPfLine =
    "PF:  ENTER-UPDATE   2-HEX/CHAR   3-EXIT   5-FIND   6-PRINT   7/8-UP/DOWN";

inline constexpr std::string_view kPrintNotAvailable = "PRINT NOT AVAILABLE";
inline constexpr std::string_view kPrintStarted = "PRINT STARTED";
inline constexpr std::string_view kRlenseNotAvailable = "PROGRAM RLENSE NOT AVAILABLE. PRESS ANY KEY TO EXIT";
// Also when the CLEAR went to the pick list.
inline constexpr std::string_view kClearTargetNotAvailable = "PROGRAM RLENS0 NOT AVAILABLE";

// Paging.
inline constexpr std::string_view kLastFieldShown = "LAST FIELD OF THE MAP SHOWN";
inline constexpr std::string_view kBeginningShown = "BEGINNING OF THE MAP SHOWN";
inline constexpr std::string_view kEndShown = "END OF THE MAP SHOWN";
inline constexpr std::string_view kNoServiceRecord = "SERVICE RECORD NOT FOUND. RUN 'LAYGEN'";

// Update.
inline constexpr std::string_view kNotModified = "DATA HAS NOT BEEN MODIFIED";
inline constexpr std::string_view kConfirmUpdate = "PRESS ENTER TO CONFIRM UPDATE";
inline constexpr std::string_view kRecordUpdated = "RECORD UPDATED";
inline constexpr std::string_view kFieldSpaces = " FIELD SPACES";
inline constexpr std::string_view kInvalidFormat = "INVALID FORMAT";
inline constexpr std::string_view kUnsignedField = "UNSIGNED FIELD. REMOVE '-'";
inline constexpr std::string_view kInvalidHex = "INVALID HEX SYMBOL AT CURSOR POSITION";
// A typed byte that stands for no character (FIELD MARK, DUP, ...), the cursor on it.
inline constexpr std::string_view kInvalidCharacter = online::kInvalidCharacterText;
// A value its field cannot hold exactly: more characters, digits or decimals than the
// field has, or a number past what its bytes hold.
inline constexpr std::string_view kDoesNotFit = "VALUE DOES NOT FIT THE FIELD";
// A row's value would change the record's key, which a rewrite cannot.
inline constexpr std::string_view kKeyChange = "KEY CHANGED. A FIELD OF THE KEY CANNOT BE UPDATED";
// The confirming ENTER found the record changed by another task since the page was shown.
inline constexpr std::string_view kChangedElsewhere = online::kChangedElsewhereText;

}  // namespace layoutview::messages
