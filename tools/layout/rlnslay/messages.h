// Everything RLNSLAY shows, and the codes it ends with when it stops on its own account.
#pragma once

#include <string>
#include <string_view>

namespace rlnslay::messages {

inline constexpr std::string_view kBannerGap = "   ";
inline constexpr std::string_view kBanner = "    *     RECLENS layout preprocessor     *";
inline constexpr std::string_view kBannerMaker = "    *   COBOL record layouts into RLFILE  *";
static_assert(kBanner.size() == 43 && kBannerMaker.size() == 43);
inline constexpr std::string_view kBannerEnd = "                      ";

inline constexpr std::string_view kNoCics = "No CICS. Bring CICS up";
inline constexpr std::string_view kNoDriver = "File RLFDRV.DLL not found. ";
inline std::string cicsInError(std::string_view returnCodeDigits) {
  return "CICS in error. ERROR-ID=" + std::string(returnCodeDigits) + ";";
}
inline constexpr std::string_view kCicsUp = "CICS OS/2 should be up !!!!!";

inline constexpr std::string_view kEnterPath = "Enter <drive>< path><filename>. Press enter";
inline constexpr std::string_view kBlankAnswerGap = "             ";
inline constexpr std::string_view kCannotFind = "     *  Cannot find the file specified. Try again";
inline constexpr std::string_view kNotAFile =
    "     *  The file specified is not a regular file. Try again";
inline constexpr std::string_view kTooLarge =
    "     *  The file specified is too large for a record description. Try again";
inline constexpr std::string_view kStopRun = "     *  Stop run. Try again.";
inline constexpr std::string_view kNoNamePart = "RC=5. It can not be because it just can not be";

inline constexpr std::string_view kPromptGap = "  ";
inline std::string specifyMapName(std::string_view defaultName) {
  constexpr std::size_t kLine = 80;
  std::string line = "Specify map name below or press enter to default '" + std::string(defaultName);
  if (line.size() < kLine) line += "'";
  return line.substr(0, kLine);
}
inline constexpr std::string_view kBlankMapName = "     *  A blank map name cannot be stored. Stop run.";
// Map names the menu cannot open.
inline constexpr std::string_view kGenericMapName =
    "     *  A map name ending in '*' asks the menu for a list. Try again";
inline constexpr std::string_view kUntypableMapName =
    "     *  A map name can hold only characters a terminal can type. Try again";

inline constexpr std::string_view kPleaseWait = "     *  Please wait..";
inline constexpr std::string_view kCannotRead = "     *  Cannot read the file specified. Stop run.";
inline std::string layoutRefused(std::string_view reason) {
  return "     *  Layout not stored: " + std::string(reason) + ". Nothing changed.";
}
// An item stored in a form other than its own, or moved by slack bytes.
inline std::string itemNote(std::string_view note) { return "     *  " + std::string(note); }
inline std::string writeRefused(std::string_view key, std::string_view code, std::string_view text) {
  return "     *  WRITE " + std::string(key) + " refused: " + std::string(code) + " " +
         std::string(text) + ". Nothing changed.";
}

inline constexpr std::string_view kCompleted = "Job completed successully";

// Endings of the run's own, never 0.
inline constexpr int kStopRunCode = 1;     // no usable file, or no usable map name
inline constexpr int kNoNamePartCode = 5;  // the path has no part to name the layout by
inline constexpr int kNotStoredCode = 8;   // description unreadable, too large, or refused

}  // namespace rlnslay::messages
