// Everything the print transaction can say, on its printer.
#pragma once

#include <string_view>

namespace print::messages {

// Sent when the start code is not SD, that is, when the transaction was not started with data.
inline constexpr std::string_view kNativeScreen = "DO NOT USE TRANSACTION 'RL05' ON NATIVE SCREEN";
inline constexpr std::string_view kRetrieveFailed = "RETRIEVE RL05 FAILED";
inline constexpr std::string_view kLayoutUnreadable = "'RL05' READ WORKFILE BAD RESPONCE";
// The read worked, but the record found belongs to another layout.
inline constexpr std::string_view kLayoutNotFound = "'RL05' DID NOT FIND MAP";
inline constexpr std::string_view kQueueReadFailed = "READ Q FAILED FOR 'RL05'";
// Also sent when the request's record or key length is out of range, before any read is tried.
inline constexpr std::string_view kFileReadFailed = "READ F FAILED FOR 'RL05'";

// The header's fixed texts.
inline constexpr std::string_view kTitle = "**  RECLENS  **";
inline constexpr std::string_view kMaker = "RECORD LEVEL ACCESS FOR DATASETS";
// Trailing blanks in these labels count: this one fills columns 110 to 115, and the page number is
// put at 116.
inline constexpr std::string_view kPage = "PAGE: ";
inline constexpr std::string_view kFile = "FILE: ";
inline constexpr std::string_view kRecordLength = "LENGTH OF THE RECORD: ";
inline constexpr std::string_view kBytes = " BYTES";
inline constexpr std::string_view kMap = "MAP:  ";
inline constexpr std::string_view kKeyStarts = "KEY STARTS: ";
inline constexpr std::string_view kKeyLength = "LENGTH: ";
inline constexpr std::string_view kRrn = "RRN: ";
inline constexpr std::string_view kStart = "START";
inline constexpr std::string_view kLength = "LENGTH";
inline constexpr std::string_view kEnd = "***     END ***";
// Its 13 characters exactly fill the field line from column 117 on.
inline constexpr std::string_view kNotNumeric = "*NOT NUMERIC*";

}  // namespace print::messages
