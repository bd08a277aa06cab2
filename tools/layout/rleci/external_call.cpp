/*
 * Fills an ECI parameter block, hands it to the RLECI entry found at run time, and turns the
 * outcome into a CallResult with a display line and an exit code. request, close and backout
 * differ just in time-out and extend mode and meet in call(), which loads the entry on first use.
 * The block stays in the object between calls, so what one call leaves in it reaches the next
 * until clear().
 */
#include "rleci/external_call.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "eci/client.h"
#include "os/library_path.h"

namespace rleci {
namespace {

using Block = formats::EciParameterBlock;
using Entry = std::int16_t (*)(char* block, std::int16_t* returnCode, char* flag);

struct CodeText {
  int returnCode;
  std::string_view text;
};
constexpr CodeText kTexts[] = {
    {-1, "INVALID DATA LENGTH"},  {-2, "INVALID EXTEND MODE"}, {-3, "NO CICS"},
    {-4, "CICS DIED"},            {-5, "REQUEST TIMEOUT"},     {-6, "RESPONSE TIMEOUT"},
    {-7, "TRANSACTION ABEND"},    {-8, "EXEC NOT RESIDENT"},   {-9, "SYSTEM ERROR"},
    {-10, "NULL WIN HANDLE"},     {-12, "NULL MESSAGE ID"},    {-13, "THREAD CREATE ERROR"},
    {-14, "INVALID CALL TYPE"},   {-15, "ALREADY ACTIVE"},
};
constexpr std::size_t kLineLength = 80;

// RLECI, loaded once per process at its first call.
Entry loadedEntry(std::string& error) {
  // The lock covers both the load and the pointer, so two threads cannot load at once. A failed
  // load leaves entry null, and the next call tries again. The library is kept static because
  // entry points into it.
  static std::mutex mutex;
  static std::unique_ptr<os::Library> library;
  static Entry entry = nullptr;
  std::lock_guard lock(mutex);
  if (entry == nullptr) {
    library = os::Library::load("RLECI", error);
    if (library) {
      entry = reinterpret_cast<Entry>(library->symbol("RLECI"));
      if (entry == nullptr) error = library->path() + " has no entry RLECI";
    }
  }
  return entry;
}

std::string fitted(std::string line) {
  // Pads or cuts: a text beyond 80 characters loses its end.
  line.resize(kLineLength, ' ');
  return line;
}

bool isBlankOrLow(std::string_view code) {
  // The explicit length 2 keeps the binary zero in the set; a plain literal would end before it.
  // An empty code counts as blank.
  return code.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> returnCodeText(int returnCode) {
  for (const CodeText& t : kTexts)
    if (t.returnCode == returnCode) return t.text;
  return std::nullopt;
}

std::string returnCodeDigits(int returnCode) {
  // -115 leaves 15 and gives "-15"; -100 leaves 0, which drops the sign and gives " 00".
  const int lastTwo = std::abs(returnCode) % 100;
  std::string digits = returnCode < 0 && lastTwo != 0 ? "-" : " ";
  digits += static_cast<char>('0' + lastTwo / 10);
  digits += static_cast<char>('0' + lastTwo % 10);
  return digits;
}

std::string CallResult::failureLine() const {
  if (!failed()) return fitted("");
  // With no entry loaded there is no return code to show, so the loader's text is the whole line.
  if (!loadError.empty()) return fitted(loadError);
  // An abend that came back with return code 0 is still a failed call.
  const int shown = returnCode != 0 ? returnCode : formats::EciReturn::kTransactionAbend;
  const auto text = returnCodeText(shown);
  std::string line = text ? std::string(*text) : "RETURN CODE " + std::to_string(shown);
  line += ";ERROR-ID=" + returnCodeDigits(shown) + ";";
  if (!abendCode.empty()) line += "ABEND=" + abendCode + ";";
  return fitted(line);
}

int CallResult::processReturnCode() const {
  // returnCode is still 0 when the load failed, so 1 is returned to keep the exit code from
  // reading as success.
  if (!loadError.empty()) return 1;
  if (returnCode == 0 && !abendCode.empty()) return formats::EciReturn::kTransactionAbend;
  return returnCode;
}

ExternalCaller::ExternalCaller(std::string_view program, std::span<char> commarea,
                               eci::Credentials credentials)
    : program_(program), commarea_(commarea), credentials_(std::move(credentials)) {}

CallResult ExternalCaller::request() { return call(60, formats::EciExtendMode::kExtended); }
CallResult ExternalCaller::close() { return call(0, formats::EciExtendMode::kEnd); }
CallResult ExternalCaller::backout() { return call(60, formats::EciExtendMode::kBackout); }

CallResult ExternalCaller::call(int timeout, int extendMode) {
  CallResult result;
  const Entry entry = loadedEntry(result.loadError);
  if (entry == nullptr) return result;

  const bytes::Area block(block_);
  block.setNumber(Block::kCallType, 0);
  block.setText(Block::kProgramName, program_);
  block.setText(Block::kUserId, credentials_.userId);
  block.setText(Block::kPassword, credentials_.password);
  block.setText(Block::kTransactionId, "");
  // The block still holds the last call's answer; an old abend code left here could be read below
  // as a new failure.
  block.setText(Block::kAbendCode, "");
  if (!eci::setCommarea(block_, commarea_)) {
    result.returnCode = formats::EciReturn::kInvalidDataLength;
    return result;
  }
  block.setNumber(Block::kTimeout, timeout);
  block.setNumber(Block::kSystemReturnCode, 0);
  block.setNumber(Block::kExtendMode, extendMode);

  char flag = '1';
  (void)entry(block_.data(), &result.returnCode, &flag);
  if (const std::string_view abend = block.text(Block::kAbendCode); !isBlankOrLow(abend))
    result.abendCode = std::string(abend);
  return result;
}

}  // namespace rleci
