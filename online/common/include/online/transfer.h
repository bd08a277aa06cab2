// TransferControl: XCTL to the next program with the working copy of the SessionCommarea.
// A successful transfer never comes back; a failed one is reported the way the program's
// row of the table below says.
#pragma once

#include <string>
#include <string_view>

namespace online {

struct TransferFailure {
  // The message. Empty: "PROGRAM " + the target's name up to its first blank +
  // " NOT AVAILABLE" + ending.
  std::string_view fixedText{};
  std::string_view ending{};
  // True: sent as a text, and the task ends. False: laid into the program's message line
  // from its first position, and the screen is sent again.
  bool asText = false;
  // Recorded in transferState before the screen goes out: 'N' (an onward transfer failed:
  // the next entry is a resumed conversation), 'X' (a transfer back failed: the next entry
  // ends the task), or '\0' to leave it alone.
  char transferState = '\0';
};

std::string transferFailureText(std::string_view target, const TransferFailure& failure);

// Each program's rows. Cursor and any other field a program changes on failure are the
// program's own steps (Conversation::tryTransfer, then reportTransferFailure).
namespace transfer_failures {
// RLENS0 to RLENSA, RLENS1, RLENSC, RLENSB; RLENSA to a file or layout program; RLENS1 /
// RLENSC to the other selection screen; the record views to RLN001.
inline constexpr TransferFailure kOnward{};
// RLN001 to RLENS4 / RLENSF; RLENS1 / RLENSC to the record list; the record list to the
// record view; the record views to the layout views.
inline constexpr TransferFailure kOnwardResumes{.transferState = 'N'};
// RLENSA back to the menu.
inline constexpr TransferFailure kRlensaToMenu{.fixedText = "RL00 NOT AVAILABLE", .asText = true};
// RLN001 back to its caller, or on CLEAR.
inline constexpr TransferFailure kRln001Exit{.fixedText = "ABEND 'EXIT' IN RLN1", .asText = true};
// RLENS1 / RLENSC on PF3 / CLEAR.
inline constexpr TransferFailure kSelectionBack{.fixedText = "NEXT PROGRAM NOT AVAILABLE", .transferState = 'N'};
// The record list on PF3 (to the selection screen) and CLEAR (to the pick list or menu):
// the target is named, whichever it is.
inline constexpr TransferFailure kListBack{.ending = ". PRESS ANY KEY TO EXIT", .transferState = 'X'};
inline constexpr TransferFailure kListClear{.transferState = 'X'};
// RLENS3 on PF3: the view stays on the screen, and the next key but CLEAR ends the session.
inline constexpr TransferFailure kRlens3Back{.ending = ". PRESS CLEAR KEY TO EXIT", .transferState = 'X'};
// RLENSE on PF3.
inline constexpr TransferFailure kRlenseBack{.ending = ".", .transferState = 'X'};
// The record views on CLEAR.
inline constexpr TransferFailure kRecordViewClear{.fixedText = "SESSION TERMINATED. CHECK R0,RA", .asText = true};
// RLENS4 on PF3 or CLEAR.
inline constexpr TransferFailure kRlens4Exit{.fixedText = "ABNORMAL EXIT FROM RL04", .asText = true};
// RLENSF on PF3 and on CLEAR.
inline constexpr TransferFailure kRlensfBack{.ending = ". PRESS ANY KEY TO EXIT", .transferState = 'X'};
inline constexpr TransferFailure kRlensfClear{.transferState = 'N'};
// RLENSB on PF3.
inline constexpr TransferFailure kRlensbBack{.fixedText = "NEXT PROGRAM NOT AVAILABLE"};
}  // namespace transfer_failures

}  // namespace online
