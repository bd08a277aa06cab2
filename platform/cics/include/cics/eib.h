// The EXEC interface block: one per task, shared along its XCTL / LINK chain.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace cics {

// Attention identifiers. EIBAID holds the 3270 AID byte of the key the user pressed.
namespace aid {
inline constexpr std::uint8_t kNone = 0x60;  // no AID (a task that was STARTed)
inline constexpr std::uint8_t kEnter = 0x7D;
inline constexpr std::uint8_t kClear = 0x6D;
inline constexpr std::uint8_t kPa1 = 0x6C;
inline constexpr std::uint8_t kPa2 = 0x6E;
inline constexpr std::uint8_t kPa3 = 0x6B;
inline constexpr std::uint8_t kPf1 = 0xF1;
inline constexpr std::uint8_t kPf2 = 0xF2;
inline constexpr std::uint8_t kPf3 = 0xF3;
inline constexpr std::uint8_t kPf4 = 0xF4;
inline constexpr std::uint8_t kPf5 = 0xF5;
inline constexpr std::uint8_t kPf6 = 0xF6;
inline constexpr std::uint8_t kPf7 = 0xF7;
inline constexpr std::uint8_t kPf8 = 0xF8;
inline constexpr std::uint8_t kPf9 = 0xF9;
inline constexpr std::uint8_t kPf10 = 0x7A;
inline constexpr std::uint8_t kPf11 = 0x7B;
inline constexpr std::uint8_t kPf12 = 0x7C;
inline constexpr std::uint8_t kPf13 = 0xC1;
inline constexpr std::uint8_t kPf14 = 0xC2;
inline constexpr std::uint8_t kPf15 = 0xC3;
inline constexpr std::uint8_t kPf16 = 0xC4;
inline constexpr std::uint8_t kPf17 = 0xC5;
inline constexpr std::uint8_t kPf18 = 0xC6;
inline constexpr std::uint8_t kPf19 = 0xC7;
inline constexpr std::uint8_t kPf20 = 0xC8;
inline constexpr std::uint8_t kPf21 = 0xC9;
inline constexpr std::uint8_t kPf22 = 0x4A;
inline constexpr std::uint8_t kPf23 = 0x4B;
inline constexpr std::uint8_t kPf24 = 0x4C;

// AID of PFn, n from 1 to 24.
std::uint8_t pf(int n);
}  // namespace aid

// EIBFN codes: the function of the last command the task issued.
namespace fn {
inline constexpr std::uint16_t kNone = 0x0000;  // at task start
inline constexpr std::uint16_t kAddress = 0x0202;
inline constexpr std::uint16_t kHandleCondition = 0x0204;
inline constexpr std::uint16_t kHandleAbend = 0x0206;
inline constexpr std::uint16_t kAssign = 0x0208;
inline constexpr std::uint16_t kInquireFile = 0x020A;
inline constexpr std::uint16_t kReceive = 0x0402;
inline constexpr std::uint16_t kSend = 0x0404;
inline constexpr std::uint16_t kRead = 0x0602;
inline constexpr std::uint16_t kWrite = 0x0604;
inline constexpr std::uint16_t kRewrite = 0x0606;
inline constexpr std::uint16_t kDelete = 0x0608;
inline constexpr std::uint16_t kUnlock = 0x060A;
inline constexpr std::uint16_t kStartbr = 0x060C;
inline constexpr std::uint16_t kReadnext = 0x060E;
inline constexpr std::uint16_t kReadprev = 0x0610;
inline constexpr std::uint16_t kEndbr = 0x0612;
inline constexpr std::uint16_t kResetbr = 0x0614;
inline constexpr std::uint16_t kWriteqTs = 0x0A02;
inline constexpr std::uint16_t kReadqTs = 0x0A04;
inline constexpr std::uint16_t kDeleteqTs = 0x0A06;
inline constexpr std::uint16_t kAsktime = 0x1002;
inline constexpr std::uint16_t kStart = 0x1004;
inline constexpr std::uint16_t kRetrieve = 0x1006;
inline constexpr std::uint16_t kLink = 0x0E02;
inline constexpr std::uint16_t kXctl = 0x0E04;
inline constexpr std::uint16_t kReturn = 0x0E08;
inline constexpr std::uint16_t kAbend = 0x0E0C;
inline constexpr std::uint16_t kSendMap = 0x1804;
inline constexpr std::uint16_t kReceiveMap = 0x1802;
inline constexpr std::uint16_t kSendText = 0x1806;
inline constexpr std::uint16_t kSyncpoint = 0x1602;
}  // namespace fn

struct Eib {
  std::uint16_t eibcalen = 0;          // length of the COMMAREA the program was given
  std::uint8_t eibaid = aid::kNone;    // attention key of the task; programs may overwrite it
  std::uint16_t eibfn = fn::kNone;     // function of the last command
  std::uint16_t eibcposn = 0;          // cursor position at the attention key, row * 80 + column
  std::array<char, 4> eibtrmid{' ', ' ', ' ', ' '};  // terminal id
  std::array<char, 4> eibtrnid{' ', ' ', ' ', ' '};  // transaction id
  std::int32_t eibdate = 0;            // 0CYYDDD of the task's start (or the last ASKTIME)
  std::int32_t eibtime = 0;            // 0HHMMSS of the task's start (or the last ASKTIME)
  std::int32_t eibresp = 0;            // response of the last command

  std::string_view terminalId() const { return {eibtrmid.data(), eibtrmid.size()}; }
  std::string_view transactionId() const { return {eibtrnid.data(), eibtrnid.size()}; }
};

}  // namespace cics
