// The directory dialog's console texts.
#pragma once

#include <string_view>

namespace rlch5 {

// Follows every "Installation terminated" text on its line.
inline constexpr std::string_view kContact = " Please call your RECLENS support contact.";

inline constexpr std::string_view kTerminatedRc1 = "     *  Installation terminated. RC=1.";
inline constexpr std::string_view kTerminatedRc2 = "     *  Installation terminated. RC=2.";
inline constexpr std::string_view kTerminatedRc3 = "     *  Installation terminated. RC=3.";
inline constexpr std::string_view kTryAgain = "     *  Path not valid. Try again.";
inline constexpr std::string_view kStartAgain = "     *  Path not valid. You can start from the beginning";
inline constexpr std::string_view kPleaseWait = "     *  Please wait.";
// A directory the installation could not use whole: "Path longer than 41 characters."
inline constexpr std::string_view kPathTooLong = "     *  Path longer than ";
inline constexpr std::string_view kCharacters = " characters.";
inline constexpr std::string_view kEntryPassedOver = "     *  LIBPATH entry passed over: ";
// A directory that would lie wherever the installation runs, not where the server and the
// tools find it.
inline constexpr std::string_view kPathWithoutDrive = "     *  Path without a drive (such as C:\\RECLENS).";

// Serves both as the opening line and as the reply to a blank answer.
inline constexpr std::string_view kProgramPrompt = "Enter subdirectory specified in LIBPATH of your CONFIG.SYS";
inline constexpr std::string_view kDllSample = "Enter path for DLL's. Sample C:\\CICS120\\OS2DSD";
inline constexpr std::string_view kDllNotice = "This path must be pointed to by environment variable CICSWRK";
inline constexpr std::string_view kDllPrompt = "Enter path for DLL's";
inline constexpr std::string_view kWorkSample = "Enter path for work data file. Sample C:\\CICS120\\OS2DSD\\DATA";
inline constexpr std::string_view kWorkPrompt = "Enter path for work data file";

}  // namespace rlch5
