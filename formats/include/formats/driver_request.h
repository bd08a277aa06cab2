// The request area of the file drivers, and the checks both drivers make before a file is
// touched.
//
// A caller outside the server fills one file-control request into a DriverCommarea, sends
// it as the COMMAREA of an external call, and gets the same area back with a two-digit
// FileRequestCode in returnCode (and, for reads, the record in recordArea). The caller
// blanks the whole area first, so a field a request does not use holds blanks. The two
// length fields are big-endian signed 16-bit binary; everything else is text.
//
// The control-file driver's area is 2000 bytes (1800 of record area), the general file
// driver's 8400 (8200): the layout is the same, only recordArea's width differs.
#pragma once

#include <array>
#include <string_view>

#include "bytes/layout.h"

namespace formats {

struct DriverCommarea {
  using Field = bytes::Field;
  using Rep = bytes::Rep;
  // The key, left-justified and blank-padded; for access by relative record number or
  // byte address its first 4 bytes hold that number, big-endian.
  static constexpr Field kRecordId{"recordId", 0, 50, Rep::Raw};
  static constexpr Field kFileName{"fileName", 50, 8, Rep::Text};
  static constexpr Field kCommand{"command", 58, 8, Rep::Text};
  // LENGTH: the record's length on WRITE and REWRITE; after a read, the length read.
  static constexpr Field kRecordLength{"recordLength", 66, 2, Rep::BigEndian};
  // KEYLENGTH: the full key, or the partial key of a generic request.
  static constexpr Field kKeyLength{"keyLength", 68, 2, Rep::BigEndian};
  static constexpr Field kGenericFlag{"genericFlag", 70, 1, Rep::Text};  // 'Y' / blank
  static constexpr Field kComparison{"comparison", 71, 1, Rep::Text};    // 'E' / 'G'
  // Blank by key, 'R' by relative record number, 'B' by relative byte address.
  static constexpr Field kAccessType{"accessType", 72, 1, Rep::Text};
  static constexpr Field kUpdateFlag{"updateFlag", 73, 1, Rep::Text};  // 'Y' / blank
  static constexpr Field kUnused74{"unused74", 74, 1, Rep::Text};
  // 'Y' deletes the record keyed in recordId; blank the record last read for update.
  static constexpr Field kDeleteByKey{"deleteByKey", 75, 1, Rep::Text};
  static constexpr Field kUnused76{"unused76", 76, 40, Rep::Text};
  static constexpr Field kReturnCode{"returnCode", 116, 2, Rep::Text};  // a FileRequestCode
  static constexpr Field kMessageText{"messageText", 118, 64, Rep::Text};
  static constexpr Field kUnused182{"unused182", 182, 18, Rep::Text};
  static constexpr int kRecordAreaOffset = 200;

  static constexpr int kControlLength = 2000;  // the control-file driver's area
  static constexpr int kGeneralLength = 8400;  // the general file driver's area

  // INTO of the reads, FROM of WRITE and REWRITE: the rest of an area of commareaLength.
  static constexpr Field recordArea(int commareaLength) {
    return {"recordArea", kRecordAreaOffset, commareaLength - kRecordAreaOffset, Rep::Raw};
  }
  static constexpr std::array kHeaderFields{
      kRecordId,  kFileName,   kCommand,  kRecordLength, kKeyLength,   kGenericFlag,
      kComparison, kAccessType, kUpdateFlag, kUnused74,  kDeleteByKey, kUnused76,
      kReturnCode, kMessageText, kUnused182};
};

// The two-digit outcome of a driver request.
namespace FileRequestCode {
inline constexpr std::string_view kNormal = "00";
inline constexpr std::string_view kDupRec = "01";
inline constexpr std::string_view kEndFile = "02";
inline constexpr std::string_view kNotFnd = "03";
inline constexpr std::string_view kNoSpace = "04";
// Rejected before any file command:
inline constexpr std::string_view kInvalidOperation = "80";
inline constexpr std::string_view kInvalidLength = "81";
inline constexpr std::string_view kInvalidKeyLength = "82";
inline constexpr std::string_view kInvalidAccessType = "90";
inline constexpr std::string_view kInvalidGeneric = "91";
inline constexpr std::string_view kInvalidComparison = "92";
inline constexpr std::string_view kInvalidUpdate = "93";
inline constexpr std::string_view kInvalidDelete = "95";
// Any other condition the file command raised (control-file driver):
inline constexpr std::string_view kFileAccessError = "99";
}  // namespace FileRequestCode

// Checks the request in `request` (a whole DriverCommarea: its length fixes the width of
// recordArea), sets its returnCode to "00" or to the code of the first failing check, and
// returns that code. Lengths are judged as signed 16-bit numbers. Beyond the checks both
// drivers have always made, a WRITE or REWRITE longer than recordArea is refused with "81",
// and a key length beyond recordId with "82", so that no command reads or writes past the
// area.
std::string_view validateFileRequest(const bytes::Area& request);

}  // namespace formats
