// The checks both selection screens run on PF1 and PF5 after the file name check: read
// limit, the three conditions (value, operator, start position, connectors), the start key
// against the key, each condition against the longest record. They fill the selection
// block of the SessionCommarea that the record list reads, and tidy the fields for the
// next display (strings without their leading blanks, numbers with leading zeros blank).
#pragma once

#include <string_view>

#include "bms/map.h"
#include "error_rule.h"
#include "online/file_table.h"
#include "online/session_commarea.h"

namespace selection {

struct CheckContext {
  bms::SymbolicMap& map;  // RLMAP1 or RLMAPC, as received
  online::SessionCommareaCopy& commarea;
  ErrorRule& errors;
};

// Messages of the checks, all on message line 2.
namespace check_message {
inline constexpr std::string_view kInvalidNumber = "INVALID NUMERIC DATA";
inline constexpr std::string_view kZeroStart = "STARTING POSITION CAN NOT BE ZERO";
inline constexpr std::string_view kStringBlank[3] = {"STRING 1 BLANK", "STRING 2 BLANK", "STRING 3 BLANK"};
inline constexpr std::string_view kUnrecognized = "UNRECOGNIZED ARGUMENT";
inline constexpr std::string_view kBadOperator = "MUST BE 'EQ' OR 'LT' OR 'GT' OR 'GE' OR 'LE' OR 'NE'";
inline constexpr std::string_view kBadConnector = "MUST BE 'AND' OR 'OR'";
inline constexpr std::string_view kNoConnector = "ENTER 'AND' OR 'OR'";
inline constexpr std::string_view kConditionBlank[3] = {"CONDITION 1 BLANK", "CONDITION 2 BLANK",
                                                        "CONDITION 3 BLANK"};
inline constexpr std::string_view kStartBlank[3] = {"START1  BLANK", "START2  BLANK", "START3  BLANK"};
inline constexpr std::string_view kStartKeyTooLong =
    "LENGTH OF RIDFLD EXCEEDS KEY LENGTH. ERASE END OF FIELD AT CRS POSITION";
inline constexpr std::string_view kBeyondRecord[3] = {
    "LENGTH OF STRING1 + START POSITION MORE THAN MAX RECORD LENGTH",
    "LENGTH OF STRING2 + START POSITION MORE THAN MAX RECORD LENGTH",
    "LENGTH OF STRING3 + START POSITION MORE THAN MAX RECORD LENGTH"};
}  // namespace check_message

// The key-length field, marked 'Y' when the start key is longer than the key.
inline constexpr std::string_view kKeyLengthField = "KEYLEN";

// The key-sequenced screen: `figures` are the file's as read in this task (zero when no
// key-sequenced entry was read). Stores the start key and the figures, then checks.
void checkKeySequencedSelection(CheckContext& context, const online::FileFigures& figures);

// The relative-record screen: `figures` carry the record lengths already 4 less than the
// file table's. The start record number goes into keyLength (its last three digits, which
// is all that field holds) and whole into startRecordNumber.
void checkRelativeSelection(CheckContext& context, const online::FileFigures& figures,
                            int startRecordNumber);

}  // namespace selection
