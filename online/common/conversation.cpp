#include "online/conversation.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "formats/control_file.h"
#include "online/screen_header.h"

namespace online {

namespace {
// How a routine that ends the program's part of the task leaves the program's own frames
// inside conversationMain, once its RETURN is done. Not a std::exception, so that the
// programs' own handlers do not take it for an error.
struct FrameEnded {};
}  // namespace

// The terminal id keeps terminals apart: prefix "ABCDE" on terminal T001 gives "ABCDT001". A
// shorter prefix is not padded.
std::string terminalQueueName(const cics::Eib& eib, std::string_view prefix) {
  return std::string(prefix.substr(0, 4)) + std::string(eib.terminalId());
}

void deleteTerminalQueue(cics::Api& cics, std::string_view prefix) {
  (void)cics.deleteq(terminalQueueName(cics.eib(), prefix));
}

void sendMessageText(cics::Api& cics, std::string_view text, bool print) {
  std::array<char, kMessageTextLength> area;
  area.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), area.size()), area.begin());
  cics::raise(cics.sendText({.from = area, .length = kMessageTextLength, .erase = true,
                             .freekb = !print, .print = print}));
}

cics::Resp readControlRecord(cics::Api& cics, std::span<char> record, cics::KeyMatch match) {
  // Tested first because taking first() of more bytes than a span holds is undefined.
  if (record.size() < static_cast<std::size_t>(formats::kControlRecordLength)) return cics::Resp::LengErr;
  int length = formats::kControlRecordLength;
  // Key and record share one buffer: the caller puts the key at the front of record, and a
  // successful read lays the record over it.
  return cics.read({.file = formats::kControlFileName,
                    .into = record.first(formats::kControlRecordLength),
                    .length = &length,
                    .ridfld = record.first(formats::kControlKeyLength),
                    .match = match});
}

Conversation::Conversation(cics::Api& api, const ScreenProgram& p)
    : cics(api), program(p), map(*p.map) {}

void Conversation::setMessage(std::string_view text) { map.setText(program.messageField, text); }

// Copies only the text's own bytes: 10 characters laid over a message of 30 leave its last 20
// standing.
void Conversation::layMessage(std::string_view text) {
  std::span<char> line = map.data(program.messageField);
  std::copy_n(text.begin(), std::min(text.size(), line.size()), line.begin());
}

cics::Resp Conversation::sendScreen() {
  if (!program.keyHelp.empty()) map.setText(program.keyHelpField, program.keyHelp);
  fillScreenHeader(cics, map);
  cics::SendMapOptions options{.map = program.map->name, .mapset = program.mapset,
                               .from = map.bytes(), .length = map.size(), .erase = true};
  if (program.cursorSymbolic)
    options.cursorSymbolic = true;
  else
    options.cursor = cursor;
  // Replaces the response of the command before, so a handler must look at that one before
  // sending.
  resp = cics.sendMap(options);
  return resp;
}

cics::Resp Conversation::receiveScreen() {
  resp = cics.receiveMap({.map = program.map->name, .mapset = program.mapset, .into = map.bytes()});
  return resp;
}

void Conversation::sendMessageText(std::string_view text) {
  if (!program.textDeletesQueue.empty()) deleteTerminalQueue(program.textDeletesQueue);
  online::sendMessageText(cics, text);
}

cics::ReturnOptions Conversation::continuation() {
  return {.transid = program.transid, .commarea = commarea.front(program.returnLength),
          .length = program.returnLength};
}

// Inside the frame the RETURN comes back, and only the program's frames up to the frame
// are unwound; a command issued after it (by a program that swallowed the way out) would
// end the program as returnTo does. Elsewhere the RETURN ends the program itself.
void Conversation::end(const cics::ReturnOptions& ret) {
  if (inFrame_) {
    cics.returnAtEnd(ret);
    throw FrameEnded{};
  }
  cics.returnTo(ret);
  std::abort();  // RETURN never comes back; the compiler does not carry that through the virtual call
}

void Conversation::continueConversation() { end(continuation()); }

void Conversation::endTask() { end({}); }

void Conversation::sendAndContinue() {
  sendScreen();
  continueConversation();
}

void Conversation::endWithText(std::string_view text) {
  sendMessageText(text);
  endTask();
}

cics::Resp Conversation::tryTransfer(std::string_view target, int length) {
  resp = cics.xctl({.program = target, .commarea = commarea.front(length), .length = length});
  return resp;
}

// Called once XCTL has come back, which it does only on failure.
void Conversation::reportTransferFailure(std::string_view target, const TransferFailure& failure) {
  const std::string text = transferFailureText(target, failure);
  if (failure.asText) endWithText(text);
  // Set before the return so that the next turn finds it in the commarea; '\0' leaves the flag as
  // it is.
  if (failure.transferState != '\0') commarea.setFlag(SessionCommarea::kTransferState, failure.transferState);
  layMessage(text);
  sendScreen();
  continueConversation();
}

void Conversation::transferControl(std::string_view target, const TransferFailure& failure, int length) {
  tryTransfer(target, length);
  reportTransferFailure(target, failure);
}

std::string taskTerminatedText(std::string_view previousProgram) {
  return "TASK TERMINATED. CHECK PROGRAM '" + std::string(previousProgram) + "'";
}

namespace {

void runConversation(cics::Api& cics, const ScreenProgram& program, ScreenHandlers& handlers,
                     Conversation& conversation) {
  // The frame's own ends are the program's last steps: their RETURN comes back, and the
  // program leaves by returning from here instead of by unwinding.
  const auto sendAndContinue = [&] {
    conversation.sendScreen();
    cics.returnAtEnd(conversation.continuation());
  };
  const auto endWithText = [&](std::string_view text) {
    conversation.sendMessageText(text);
    cics.returnAtEnd({});
  };
  if (cics.eib().eibcalen == 0) {
    if (!program.startText.empty()) return endWithText(program.startText);
    handlers.started(conversation);
    return sendAndContinue();
  }
  conversation.commarea.receive(cics.commarea());
  handlers.entered(conversation);

  bool enteredByXctl = cics.eib().eibfn == cics::fn::kXctl;
  const char transferState = conversation.commarea.flag(SessionCommarea::kTransferState);
  if (!program.terminatedProgram.empty() && transferState == 'X') {
    handlers.terminating(conversation);
    return endWithText(taskTerminatedText(program.terminatedProgram));
  }
  if (program.resumesAfterFailedTransfer && transferState == 'N') enteredByXctl = false;
  if (program.resumesAfterFailedTransfer || !program.terminatedProgram.empty())
    conversation.commarea.setFlag(SessionCommarea::kTransferState, ' ');

  if (handlers.isFirstDisplay(conversation, enteredByXctl)) {
    handlers.firstDisplay(conversation);
  } else {
    conversation.receiveScreen();
    handlers.resumed(conversation);
  }
  sendAndContinue();
}

}  // namespace

void conversationMain(cics::Api& cics, const ScreenProgram& program, ScreenHandlers& handlers) {
  Conversation conversation(cics, program);
  conversation.inFrame_ = true;
  try {
    runConversation(cics, program, handlers, conversation);
  } catch (const FrameEnded&) {
    // A routine ended the program's part of the task; its RETURN is done.
  }
}

}  // namespace online
