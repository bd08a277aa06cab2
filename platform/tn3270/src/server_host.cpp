/*
 * Passes what terminals do on to the server, and runs the listener that brings clients in.
 * Building a ServerListener adds the printer terminal, starts listening and then publishes the
 * bound port in a file. The two parse functions turn text into a number within a range.
 */
#include "tn3270/server_host.h"

#include <charconv>
#include <fstream>

namespace tn3270 {

std::string ServerHost::connect(const std::string& requestedId,
                                std::shared_ptr<server::TerminalDevice> device) {
  return server_.connectTerminal(requestedId, std::move(device));
}

void ServerHost::attention(const std::string& terminalId, const bms::Inbound& input) {
  server_.attention(terminalId, input);
}

void ServerHost::attention(const std::string& terminalId, bms::EncodedInbound&& input) {
  server_.attention(terminalId, std::move(input));
}

void ServerHost::disconnect(const std::string& terminalId) { server_.disconnect(terminalId); }

void ServerHost::log(std::string_view line) {
  if (server_.options().log) server_.options().log(line);
}

ServerListener::ServerListener(server::Server& server, const ListenerSettings& settings,
                               const std::filesystem::path& workDirectory)
    : host_(server), listener_(host_, settings) {
  listener_.addPrinter(std::string(server::Server::kPrinterTerminal));
  listener_.start();
  const std::filesystem::path file = workDirectory / "tn3270.port";
  const std::filesystem::path partial = workDirectory / "tn3270.port.new";
  // The stream is a temporary, closed at the end of this statement, so the number is written out
  // before the rename. A reader of tn3270.port never sees a half-written file.
  std::ofstream(partial) << listener_.port() << "\n";
  std::filesystem::rename(partial, file);
}

namespace {
bool parseNumber(std::string_view text, int low, int high, int& number) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "80x", "+80" and "" are refused, and number then keeps its
  // old value.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return false;
  number = value;
  return true;
}
}  // namespace

bool parsePort(std::string_view text, int& port) { return parseNumber(text, 0, 65535, port); }

bool parseMaxConnections(std::string_view text, int& maxConnections) {
  return parseNumber(text, 1, ListenerSettings::kMostMaxConnections, maxConnections);
}

}  // namespace tn3270
