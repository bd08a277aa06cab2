// What the record list screens can say.
#pragma once

#include <string_view>

namespace recordlist::messages {

// Both list programs hand this text to the frame as their startText through screenOf, so a change
// of wording shows in both.
inline constexpr std::string_view kStartText = "START 'RECLENS' WITH TRANSACTION 'RLNS'";
// Exactly 79 characters with the trailing blanks, the full width of the PFLINE field; keep that
// length when a key is added or renamed.
inline constexpr std::string_view kPfLine =
    "PF: 1-SINGLE    2-HEX/CH    3-EXIT    7/8-DWN/UP    9/10-LEFT/RIGHT  11-DEL    ";
// The default branch of dispatch answers with this, so ENTER gets it as well as an unassigned PF
// key.
inline constexpr std::string_view kKeyNotDefined = "PRESSED KEY NOT DEFINED";
inline constexpr std::string_view kLongListNote =
    "NOTE THE KEY OF THE LAST RECORD RETRIEVED, START AGAIN TO PREVENT OVERHEAD";

// Page fills and rebuilds.
inline constexpr std::string_view kNoMoreRecords =
    "NO MORE RECORDS IN THE FILE TO SATISFY CONDITIONS SPECIFIED";
inline constexpr std::string_view kEndOfFileFirstFill = "END OF FILE";
inline constexpr std::string_view kEndOfFileRebuild = "END 0F FILE";  // written with a zero
inline constexpr std::string_view kEndOfFileAnchor = "END OF FILE";
// The leading blank is part of the text, so this constant does not compare equal to the other
// end-of-file texts.
inline constexpr std::string_view kEndOfFilePaging = " END OF FILE";
inline constexpr std::string_view kReadQueueError = "READ TS Q ERROR";
// The PF4 named here resets the end-of-file flag and builds a new list.
inline constexpr std::string_view kRecordRemoved =
    "RECORD NOT SATISFYING CONDITIONS SPECIFIED REMOVED. PRESS PF4 TO REFRESH";
inline constexpr std::string_view kFirstRetrievedShown = "FIRST RETRIEVED RECORD SHOWN";

// Command line and byte position.
inline constexpr std::string_view kCommandUnrecognized = "COMMAND UNRECOGNIZED";
inline constexpr std::string_view kCommandTooLong = "INVALID COMMAND OR VALUE TOO BIG";
inline constexpr std::string_view kValueTooBig = "VALUE TOO BIG";
inline constexpr std::string_view kInvalidDataFormat = "INVALID DATA FORMAT";
inline constexpr std::string_view kBytePastLongest =
    "BYTE REQUESTED AFTER LAST BYTE OF THE LONGEST RECORD ON THE SCREEN";
inline constexpr std::string_view kLastByteShown = "LAST BYTE OF THE LONGEST RECORD ON THE SCREEN SHOWN";

// Deletion.
inline constexpr std::string_view kCursorNotOnRecord =
    "CURSOR NOT POSITIONED AGAINST RECORD TO BE DELETED";
// PF1 on a line that shows no record.
inline constexpr std::string_view kCursorNotOnRecordToShow = "CURSOR NOT POSITIONED AGAINST RECORD TO BE SHOWN";
// Set by the first PF11 in character mode. The second must name the same item, and another key in
// between withdraws the request, because beginTask then blanks the pending flag.
inline constexpr std::string_view kConfirmDelete =
    "TO DELETE HIGHLITED RECORD - PF11. SCREEN WILL BE REFRESHED";
inline constexpr std::string_view kConfirmDeleteHex =
    "TO DELETE HIGHLITED HEX RECORD - PF11. SCREEN WILL BE REFRESHED";

}  // namespace recordlist::messages
