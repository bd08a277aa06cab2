// SessionCommarea: the 2000-byte area the online programs hand each other on every XCTL, on
// every RETURN TRANSID that continues a conversation, as the START data of a print, and as
// the saved item a pick list or the record view parks in a queue.
//
// Numbers are display digits or packed decimal, never binary; text is blank-padded. Each
// field belongs to the programs that write it (named beside it); every other program hands
// it on unchanged. A byte no field names is carried as received.
//
// Later subsystems add the fields of their regions here, in this one description, and to
// kFields, which the layout test walks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "bytes/layout.h"

namespace online {

struct SessionCommarea {
  using Field = bytes::Field;
  using Rep = bytes::Rep;

  static constexpr int kLength = 2000;
  // Lengths that carry only the front of the area: the menu's own RETURN and the file pick
  // list's return to the menu keep the header; the relative-record layout view returns
  // 1000 bytes to its record view; the print probe LINK passes 15.
  static constexpr int kHeaderLength = 80;
  static constexpr int kHalfLength = 1000;
  static constexpr int kPrintProbeLength = 15;

  // ---- header (0 to 79: survives the round trip through the menu) -------------------
  // "RLMAP0  " from the menu or the pick list (first display of a selection screen);
  // "RLMAPM1 " / "RLMAPMC " the selection screen itself; "RLMAPM2 " on the way into the
  // record list. RLENS0, RLENSA, RLENS1, RLENSC.
  static constexpr Field kScreenTag{"screenTag", 0, 8, Rep::Text};
  // The user's file as the server names it; a generic prefix ending in '*' on the way to the pick list; the
  // base file of an alternate-index path typed on the menu.
  static constexpr Field kFileName{"fileName", 8, 8, Rep::Text};
  // '*': fileName was replaced by the base file of a path. RLENS0; RLENS1 / RLENSC reset it.
  static constexpr Field kAlternateIndexFlag{"alternateIndexFlag", 18, 1, Rep::Text};
  // Record list: '1'-'3' the condition giving the start key / ending the browse, or blank.
  static constexpr Field kLowKeyCondition{"lowKeyCondition", 19, 1, Rep::Text};
  static constexpr Field kHighKeyCondition{"highKeyCondition", 20, 1, Rep::Text};
  // ' ' normal; 'X' a transfer back failed (the next entry ends the task); 'N' a transfer
  // onward failed (the next entry is a resumed conversation).
  static constexpr Field kTransferState{"transferState", 21, 1, Rep::Text};
  // The file's data-set path as the file table gives it, shown on the selection screen.
  static constexpr Field kDatasetPath{"datasetPath", 22, 54, Rep::Text};
  // 'R': the record list was entered from the relative-record selection screen. RLENSC.
  static constexpr Field kRelativePathFlag{"relativePathFlag", 76, 1, Rep::Text};
  // How the session got here and where PF3 / CLEAR lead back (SessionMode below).
  static constexpr Field kSessionMode{"sessionMode", 77, 1, Rep::Text};
  // Record list: 'X' a record was deleted in this task; 'Y' a first PF11 is pending.
  static constexpr Field kDeletedNoticeFlag{"deletedNoticeFlag", 78, 1, Rep::Text};
  static constexpr Field kDeletePending{"deletePending", 79, 1, Rep::Text};

  // ---- selection block (80 to 290; selection screens write it, the record list reads it)
  // Most records the list may read; "00000" = no limit.
  static constexpr Field kReadLimit{"readLimit", 80, 5, Rep::Digits};
  // Condition n = 1, 2, 3 at index n - 1. Type 'C' characters, 'X' hex digits, blank none.
  static constexpr Field kConditionType[3] = {{"conditionType1", 85, 1, Rep::Text},
                                              {"conditionType2", 128, 1, Rep::Text},
                                              {"conditionType3", 171, 1, Rep::Text}};
  // Characters typed between the quotes.
  static constexpr Field kConditionLength[3] = {{"conditionLength1", 86, 5, Rep::Digits},
                                                {"conditionLength2", 129, 5, Rep::Digits},
                                                {"conditionLength3", 172, 5, Rep::Digits}};
  // The value as typed, without the quotes.
  static constexpr Field kConditionValue[3] = {{"conditionValue1", 91, 37, Rep::Text},
                                               {"conditionValue2", 134, 37, Rep::Text},
                                               {"conditionValue3", 177, 37, Rep::Text}};
  // 1-based record position where the comparison starts.
  static constexpr Field kConditionStart[3] = {{"conditionStart1", 214, 5, Rep::Digits},
                                               {"conditionStart2", 219, 5, Rep::Digits},
                                               {"conditionStart3", 224, 5, Rep::Digits}};
  // "EQ", "LT", "GT", "GE", "LE" or "NE".
  static constexpr Field kConditionOperator[3] = {{"conditionOperator1", 229, 2, Rep::Text},
                                                  {"conditionOperator2", 231, 2, Rep::Text},
                                                  {"conditionOperator3", 233, 2, Rep::Text}};
  // "AND" or "OR " between conditions 1 and 2, and 2 and 3.
  static constexpr Field kConditionConnector[2] = {{"conditionConnector1", 235, 3, Rep::Text},
                                                   {"conditionConnector2", 238, 3, Rep::Text}};
  // Start key typed on the key-sequenced selection screen; blank = from the first record.
  static constexpr Field kStartKey{"startKey", 241, 50, Rep::Text};

  // ---- file figures and return reason (291 to 311; RLENS0, RLENSA, RLENS1, RLENSC) -----
  // The file's key length (last three digits). On the relative-record path RLENSC passes
  // the start record number to RLENSD here instead.
  static constexpr Field kKeyLength{"keyLength", 291, 3, Rep::Digits};
  static constexpr Field kKeyPosition{"keyPosition", 294, 5, Rep::Digits};  // 1-based
  static constexpr Field kSecondRecordLength{"secondRecordLength", 299, 5, Rep::Digits};
  // LENGTH of every record the list and record programs read.
  static constexpr Field kMaxRecordLength{"maxRecordLength", 304, 5, Rep::Digits};
  // 0 none; why the record list sent the user back, or the response of the last condition
  // message of the list and record programs.
  static constexpr Field kReturnReason{"returnReason", 310, 2, Rep::Packed};

  // ---- counters and record-list work (312 to 687) ------------------------------------
  // Pick lists: the entry on the first line, one past the last entry shown, entries
  // written. Record list: queue items of the first and last record shown, items written.
  static constexpr Field kFirstItemOnPage{"firstItemOnPage", 312, 3, Rep::Packed};
  static constexpr Field kLastItemOnPage{"lastItemOnPage", 315, 3, Rep::Packed};
  static constexpr Field kItemsWritten{"itemsWritten", 318, 3, Rep::Packed};
  // Set to 0 when a browse starts; not used otherwise.
  static constexpr Field kBrowseCounter{"browseCounter", 321, 3, Rep::Packed};
  static constexpr Field kFirstByteShown{"firstByteShown", 324, 3, Rep::Packed};
  static constexpr Field kLastByteShown{"lastByteShown", 327, 3, Rep::Packed};
  static constexpr Field kRecordsRead{"recordsRead", 330, 3, Rep::Packed};
  // Condition n as hex digit characters, blank-padded.
  static constexpr Field kConditionHex[3] = {{"conditionHex1", 333, 74, Rep::Text},
                                             {"conditionHex2", 407, 74, Rep::Text},
                                             {"conditionHex3", 481, 74, Rep::Text}};
  // Byte form of key condition n: conditionByteCount significant bytes, then blanks.
  static constexpr Field kConditionBytes[3] = {{"conditionBytes1", 555, 37, Rep::Raw},
                                               {"conditionBytes2", 592, 37, Rep::Raw},
                                               {"conditionBytes3", 629, 37, Rep::Raw}};
  static constexpr Field kConditionByteCount[3] = {{"conditionByteCount1", 666, 2, Rep::Packed},
                                                   {"conditionByteCount2", 668, 2, Rep::Packed},
                                                   {"conditionByteCount3", 670, 2, Rep::Packed}};
  // 'Y': condition n starts at keyPosition and its byte form is ready.
  static constexpr Field kConditionOnKey[3] = {{"conditionOnKey1", 672, 1, Rep::Text},
                                               {"conditionOnKey2", 673, 1, Rep::Text},
                                               {"conditionOnKey3", 674, 1, Rep::Text}};
  static constexpr Field kItemCountShown{"itemCountShown", 675, 3, Rep::Packed};
  // Cursor of the last input, row * 80 + column.
  static constexpr Field kSavedCursorPosition{"savedCursorPosition", 678, 3, Rep::Packed};
  // 'Y' the fill may read on, 'X' it stopped at the end of the saved items, 'N' ended.
  static constexpr Field kFillState{"fillState", 681, 1, Rep::Text};
  static constexpr Field kFirstFillActive{"firstFillActive", 682, 1, Rep::Text};  // 'Y' / 'N'
  static constexpr Field kEndOfFileFlag{"endOfFileFlag", 683, 1, Rep::Text};      // 'N', 'Y', 'X'
  static constexpr Field kLongestRecordLength{"longestRecordLength", 684, 3, Rep::Packed};
  // ' ' character lines, 'X' hex triples; the record view starts in this mode.
  static constexpr Field kListDisplayMode{"listDisplayMode", 687, 1, Rep::Text};

  // ---- hand-over fields (688 to 765) -------------------------------------------------
  // Terminal that asked for a print, then 4 blanks.
  static constexpr Field kPrintTerminal{"printTerminal", 688, 8, Rep::Text};
  // A pick list's entry count as shown: 4 characters, zero-suppressed, then a blank.
  static constexpr Field kListCountText{"listCountText", 696, 5, Rep::Text};
  // "RLENS3  " or "RLENSE  ": the record view that entered the layout pick list.
  static constexpr Field kCallerProgram{"callerProgram", 701, 8, Rep::Text};
  // RLENSC to RLENSD: the start record number in all five digits the screen takes
  // (keyLength holds only the last three). Blank when another program sent the area.
  static constexpr Field kStartRecordNumber{"startRecordNumber", 709, 5, Rep::Digits};
  // Record locator queue item of the chosen record (0 = none: print the layout alone); the
  // pick lists keep the chosen entry's number here.
  static constexpr Field kRecordItem{"recordItem", 741, 3, Rep::Packed};
  // Record and layout views: the length of the record the page shown was built from (the
  // length the confirming ENTER expects to find), display mode, first and last byte shown.
  static constexpr Field kRecordLength{"recordLength", 744, 3, Rep::Packed};
  static constexpr Field kDisplayMode{"displayMode", 747, 1, Rep::Text};
  static constexpr Field kFirstByteViewed{"firstByteViewed", 748, 3, Rep::Packed};
  static constexpr Field kLastByteViewed{"lastByteViewed", 751, 3, Rep::Packed};
  // Cursor kept for the screen shown when control comes back.
  static constexpr Field kSavedCursor{"savedCursor", 754, 3, Rep::Packed};
  // Record view update state: ' ', 'U', 'Y', 'X'.
  static constexpr Field kUpdateState{"updateState", 757, 1, Rep::Text};
  // Layout to show or print; "NOMAP   " = the layout pick list found no stored layout.
  static constexpr Field kLayoutName{"layoutName", 758, 8, Rep::Text};

  // ---- record view: the find state, the record and the page shown (766 to 999) -------
  // Only the record views read or write it; the find state outlives the record, so the
  // last argument can be repeated on another record of the session. All of it lies within
  // the 1000 bytes the relative-record layout view hands back.
  // The argument as hex digit characters, blank-filled: two per character of a text, the
  // digits as typed for a hex argument.
  static constexpr Field kFindArgument{"findArgument", 766, 128, Rep::Text};
  static constexpr Field kFindDigitCount{"findDigitCount", 894, 3, Rep::PackedSigned};
  // Cursor of the last PF5 that parsed or repeated an argument.
  static constexpr Field kFindRequestCursor{"findRequestCursor", 898, 3, Rep::PackedSigned};
  // The command line as it stood when the argument was typed: the match message quotes it.
  static constexpr Field kFindInput{"findInput", 901, 64, Rep::Text};
  // ' ' a new argument, or another key since the last search; 'Y' the last search stopped
  // on a match; 'X' the last repeat found nothing.
  static constexpr Field kFindMatchState{"findMatchState", 965, 1, Rep::Text};
  // ' ' another key since the last search; 'Y' it matched; 'N' it reached the end.
  static constexpr Field kFindBottomFlag{"findBottomFlag", 966, 1, Rep::Text};
  static constexpr Field kFindHexFlag{"findHexFlag", 967, 1, Rep::Text};  // 'Y' hex digits
  // Cursor sent with the last match, or of the last repeat that found nothing.
  static constexpr Field kFindCursorPosition{"findCursorPosition", 968, 3, Rep::PackedSigned};
  // RLENSE: the relative record number last read from the record locator queue, which its
  // header shows also in a task that reads no item.
  static constexpr Field kShownRecordNumber{"shownRecordNumber", 971, 6, Rep::Packed};
  // The check of the page's bytes as the record held them when the page was built
  // (shownImageCheck, 16 hex digits); blank while the screen shows no page of the record.
  // A confirming ENTER rewrites only a record that still checks so.
  static constexpr Field kShownPageCheck{"shownPageCheck", 977, 16, Rep::Text};

  // ---- layout programs (1000 to 1640; RLENS4, RLENSF, RLENSB, RLENS5) -----------------
  // Cursor of the last input, set at every resumed entry. RLENS4, RLENSF, RLENSB.
  static constexpr Field kLayoutCursor{"layoutCursor", 1000, 3, Rep::PackedSigned};
  // ' ' values in character form, 'X' in hex form. RLENS4, RLENSF.
  static constexpr Field kLayoutDisplayMode{"layoutDisplayMode", 1003, 1, Rep::Text};
  // The field records shown first and last on the page. RLENS4, RLENSF, RLENSB.
  static constexpr Field kFirstFieldNumber{"firstFieldNumber", 1004, 5, Rep::Digits};
  static constexpr Field kLastFieldNumber{"lastFieldNumber", 1009, 5, Rep::Digits};
  // Response of the layout programs' last condition message, modulo 1000.
  static constexpr Field kLastResp{"lastResp", 1014, 2, Rep::Packed};
  // The field name of the current find and its state between two PF5 presses.
  static constexpr Field kFindFieldName{"findFieldName", 1016, 30, Rep::Text};
  static constexpr Field kFindState{"findState", 1046, 1, Rep::Text};
  // 'Y': the changed rows were checked and the next ENTER writes them.
  static constexpr Field kConfirmPending{"confirmPending", 1047, 1, Rep::Text};
  // One entry per field row, row 1 first: a flag ('Y' typed over and not yet written), then
  // the row's value as last sent or typed.
  static constexpr int kFieldRows = 16;
  static constexpr int kRowValueLength = 31;
  static constexpr Field kRowTable{"rowTable", 1048, kFieldRows * (1 + kRowValueLength), Rep::Raw};
  static constexpr Field rowModified(int row) {  // row from 0
    return {"rowModified", kRowTable.offset + row * (1 + kRowValueLength), 1, Rep::Text};
  }
  static constexpr Field rowValue(int row) {
    return {"rowValue", rowModified(row).offset + 1, kRowValueLength, Rep::Text};
  }
  // 'Y' per row whose value may not be changed: a group, key bytes, a field past the record.
  static constexpr Field kRowProtected{"rowProtected", 1560, kFieldRows, Rep::Text};
  static constexpr Field rowProtected(int row) {
    return {"rowProtectedFlag", kRowProtected.offset + row, 1, Rep::Text};
  }
  // 'K' print the record by key, 'R' by relative record number, ' ' the layout alone.
  static constexpr Field kPrintKind{"printKind", 1576, 1, Rep::Text};
  // RLENSB: what each of its 16 detail lines shows: the line number ("01" to "16") and the
  // sequence number of its field record; "00" and 0 for a line that shows nothing. A
  // REDEFINES line and the field line after it carry the same field.
  static constexpr int kDetailLines = 16;
  static constexpr Field kLineNumber[kDetailLines] = {
      {"lineNumber1", 1577, 2, Rep::Digits},  {"lineNumber2", 1581, 2, Rep::Digits},
      {"lineNumber3", 1585, 2, Rep::Digits},  {"lineNumber4", 1589, 2, Rep::Digits},
      {"lineNumber5", 1593, 2, Rep::Digits},  {"lineNumber6", 1597, 2, Rep::Digits},
      {"lineNumber7", 1601, 2, Rep::Digits},  {"lineNumber8", 1605, 2, Rep::Digits},
      {"lineNumber9", 1609, 2, Rep::Digits},  {"lineNumber10", 1613, 2, Rep::Digits},
      {"lineNumber11", 1617, 2, Rep::Digits}, {"lineNumber12", 1621, 2, Rep::Digits},
      {"lineNumber13", 1625, 2, Rep::Digits}, {"lineNumber14", 1629, 2, Rep::Digits},
      {"lineNumber15", 1633, 2, Rep::Digits}, {"lineNumber16", 1637, 2, Rep::Digits}};
  static constexpr Field kLineField[kDetailLines] = {
      {"lineField1", 1579, 2, Rep::BigEndianU},  {"lineField2", 1583, 2, Rep::BigEndianU},
      {"lineField3", 1587, 2, Rep::BigEndianU},  {"lineField4", 1591, 2, Rep::BigEndianU},
      {"lineField5", 1595, 2, Rep::BigEndianU},  {"lineField6", 1599, 2, Rep::BigEndianU},
      {"lineField7", 1603, 2, Rep::BigEndianU},  {"lineField8", 1607, 2, Rep::BigEndianU},
      {"lineField9", 1611, 2, Rep::BigEndianU},  {"lineField10", 1615, 2, Rep::BigEndianU},
      {"lineField11", 1619, 2, Rep::BigEndianU}, {"lineField12", 1623, 2, Rep::BigEndianU},
      {"lineField13", 1627, 2, Rep::BigEndianU}, {"lineField14", 1631, 2, Rep::BigEndianU},
      {"lineField15", 1635, 2, Rep::BigEndianU}, {"lineField16", 1639, 2, Rep::BigEndianU}};

  // ---- record list: the queue item shown on each list slot (1641 to 1688) -------------
  // A line in character mode, a triple in hexadecimal mode; 0 for an empty slot. Rebuilt
  // by every page build, so that PF1, PF7 / PF8 by the cursor and PF11 act on the record
  // the user sees even when a page skipped a saved item that no longer qualifies.
  static constexpr int kListSlots = 16;
  static constexpr Field kListSlotItem[kListSlots] = {
      {"listSlotItem1", 1641, 3, Rep::Packed},  {"listSlotItem2", 1644, 3, Rep::Packed},
      {"listSlotItem3", 1647, 3, Rep::Packed},  {"listSlotItem4", 1650, 3, Rep::Packed},
      {"listSlotItem5", 1653, 3, Rep::Packed},  {"listSlotItem6", 1656, 3, Rep::Packed},
      {"listSlotItem7", 1659, 3, Rep::Packed},  {"listSlotItem8", 1662, 3, Rep::Packed},
      {"listSlotItem9", 1665, 3, Rep::Packed},  {"listSlotItem10", 1668, 3, Rep::Packed},
      {"listSlotItem11", 1671, 3, Rep::Packed}, {"listSlotItem12", 1674, 3, Rep::Packed},
      {"listSlotItem13", 1677, 3, Rep::Packed}, {"listSlotItem14", 1680, 3, Rep::Packed},
      {"listSlotItem15", 1683, 3, Rep::Packed}, {"listSlotItem16", 1686, 3, Rep::Packed}};

  // ---- layout record views: the record as shown (1689 to 1704; RLENS4, RLENSF) ---------
  // The check of the record's bytes as read for the page (shownImageCheck); blank from a
  // read for a page until the page is built. A confirming ENTER writes only into a record
  // that still checks so.
  static constexpr Field kShownRecordCheck{"shownRecordCheck", 1689, 16, Rep::Text};

  // ---- selection texts (1880 to 1999) ------------------------------------------------
  // Condition strings as typed, leading blanks removed, shown again after the list.
  static constexpr Field kSelectionText[3] = {{"selectionText1", 1880, 40, Rep::Text},
                                              {"selectionText2", 1920, 40, Rep::Text},
                                              {"selectionText3", 1960, 40, Rep::Text}};

  static constexpr Field kFields[] = {
      kScreenTag, kFileName, kAlternateIndexFlag, kLowKeyCondition, kHighKeyCondition,
      kTransferState, kDatasetPath, kRelativePathFlag, kSessionMode, kDeletedNoticeFlag,
      kDeletePending, kReadLimit,
      kConditionType[0], kConditionLength[0], kConditionValue[0],
      kConditionType[1], kConditionLength[1], kConditionValue[1],
      kConditionType[2], kConditionLength[2], kConditionValue[2],
      kConditionStart[0], kConditionStart[1], kConditionStart[2],
      kConditionOperator[0], kConditionOperator[1], kConditionOperator[2],
      kConditionConnector[0], kConditionConnector[1], kStartKey,
      kKeyLength, kKeyPosition, kSecondRecordLength, kMaxRecordLength, kReturnReason,
      kFirstItemOnPage, kLastItemOnPage, kItemsWritten, kBrowseCounter, kFirstByteShown,
      kLastByteShown, kRecordsRead,
      kConditionHex[0], kConditionHex[1], kConditionHex[2],
      kConditionBytes[0], kConditionBytes[1], kConditionBytes[2],
      kConditionByteCount[0], kConditionByteCount[1], kConditionByteCount[2],
      kConditionOnKey[0], kConditionOnKey[1], kConditionOnKey[2],
      kItemCountShown, kSavedCursorPosition, kFillState, kFirstFillActive, kEndOfFileFlag,
      kLongestRecordLength, kListDisplayMode,
      kPrintTerminal, kListCountText, kCallerProgram, kStartRecordNumber, kRecordItem, kRecordLength,
      kDisplayMode, kFirstByteViewed, kLastByteViewed, kSavedCursor, kUpdateState,
      kLayoutName,
      kFindArgument, kFindDigitCount, kFindRequestCursor, kFindInput, kFindMatchState,
      kFindBottomFlag, kFindHexFlag, kFindCursorPosition, kShownRecordNumber, kShownPageCheck,
      kLayoutCursor, kLayoutDisplayMode, kFirstFieldNumber, kLastFieldNumber, kLastResp,
      kFindFieldName, kFindState, kConfirmPending, kRowTable, kRowProtected, kPrintKind,
      kLineNumber[0], kLineField[0], kLineNumber[1], kLineField[1], kLineNumber[2], kLineField[2], kLineNumber[3], kLineField[3],
      kLineNumber[4], kLineField[4], kLineNumber[5], kLineField[5], kLineNumber[6], kLineField[6], kLineNumber[7], kLineField[7],
      kLineNumber[8], kLineField[8], kLineNumber[9], kLineField[9], kLineNumber[10], kLineField[10], kLineNumber[11], kLineField[11],
      kLineNumber[12], kLineField[12], kLineNumber[13], kLineField[13], kLineNumber[14], kLineField[14], kLineNumber[15], kLineField[15],
      kListSlotItem[0], kListSlotItem[1], kListSlotItem[2], kListSlotItem[3],
      kListSlotItem[4], kListSlotItem[5], kListSlotItem[6], kListSlotItem[7],
      kListSlotItem[8], kListSlotItem[9], kListSlotItem[10], kListSlotItem[11],
      kListSlotItem[12], kListSlotItem[13], kListSlotItem[14], kListSlotItem[15], kShownRecordCheck,
      kSelectionText[0], kSelectionText[1], kSelectionText[2]};
};

// Values of sessionMode.
namespace session_mode {
inline constexpr char kFiles = 'F';          // working on files (menu or file pick list)
inline constexpr char kLayouts = 'M';        // working on layouts
inline constexpr char kFromFileList = 'D';   // a file program entered from RLENSA
inline constexpr char kFromLayoutList = 'B'; // the layout display entered from RLENSA
inline constexpr char kNoFileMatch = 'U';    // a generic file name matched no file
inline constexpr char kNoLayoutMatch = 'J';  // a generic layout name matched no layout
inline constexpr char kNoFiles = 'I';        // no files at all
inline constexpr char kNoLayouts = 'E';      // no layouts at all
}  // namespace session_mode

// Values of screenTag.
namespace screen_tag {
inline constexpr std::string_view kFromMenu = "RLMAP0  ";
inline constexpr std::string_view kKeySelection = "RLMAPM1 ";
inline constexpr std::string_view kRelativeSelection = "RLMAPMC ";
inline constexpr std::string_view kRecordList = "RLMAPM2 ";
}  // namespace screen_tag

// A program's working copy of the SessionCommarea, read and written by field.
class SessionCommareaCopy {
 public:
  SessionCommareaCopy() { blank(); }

  // The intake rule of every program: the first min(received, 2000) bytes, blanks after.
  void receive(std::span<const char> received);
  void blank() { bytes_.fill(' '); }

  std::span<char> bytes() { return bytes_; }
  std::span<const char> bytes() const { return bytes_; }
  // The first `length` bytes, as a shorter XCTL or RETURN passes them.
  std::span<const char> front(int length) const;

  bytes::Area area() { return bytes::Area(bytes_); }
  std::string_view text(const bytes::Field& f) const;
  std::string_view trimmed(const bytes::Field& f) const;
  // Inline: the record list reads its flags for every record it walks over.
  char flag(const bytes::Field& f) const { return bytes_.at(static_cast<std::size_t>(f.offset)); }
  void setText(const bytes::Field& f, std::string_view value) { area().setText(f, value); }
  void setFlag(const bytes::Field& f, char value) { area().fill(f, value); }
  std::optional<std::int64_t> number(const bytes::Field& f) const;
  bool setNumber(const bytes::Field& f, std::int64_t value) { return area().setNumber(f, value); }

 private:
  // Area reads through a mutable span; the const readers above only read through it.
  bytes::Area readArea() const;
  std::array<char, SessionCommarea::kLength> bytes_;
};

}  // namespace online
