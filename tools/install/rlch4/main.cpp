// RLCH4: checks during an installation that the transaction server answers external calls.
// It calls a program no program bears: a server that runs the call, or says it could not
// run the program, is up. When it is not, the running installation command file is
// replaced so that nothing is copied or loaded into a server that is not there.
#include <iostream>
#include <string>
#include <vector>

#include "formats/driver_request.h"
#include "formats/eci_block.h"
#include "install/external_calls.h"
#include "install/install_files.h"
#include "rleci/external_call.h"

namespace {

constexpr std::string_view kNoServer = "No CICS. Bring CICS up then start installation again";
constexpr std::string_view kServerInError = "CICS in error. Bring CICS down then up, start installation again";
constexpr std::string_view kTerminated = "     *  Installation terminated";
constexpr std::string_view kNoProgram = "ZZZZZZ";

void stopInstallation(std::string_view reason) {
  std::cout << reason << '\n' << kTerminated << std::endl;
  install::writeLines(std::string(install::kInstallCommands), {"ECHO      *  Unable to continue"});
}

}  // namespace

int main() {
  const auto credentials = install::callCredentials(std::cout);
  if (!credentials) {
    stopInstallation(kServerInError);
    return 1;
  }
  std::vector<char> area(formats::DriverCommarea::kGeneralLength, ' ');
  rleci::ExternalCaller caller(kNoProgram, area, *credentials);
  const rleci::CallResult first = caller.request();
  if (!first.loadError.empty()) {
    // Without the library nothing after this step can reach the server either.
    std::cout << install::fitted(first.loadError) << std::endl;
    stopInstallation(kServerInError);
    return 1;
  }
  if (first.returnCode == formats::EciReturn::kNoServer) stopInstallation(kNoServer);
  else if (first.returnCode != 0 && first.returnCode != formats::EciReturn::kTransactionAbend)
    stopInstallation(kServerInError);
  return caller.close().returnCode;
}
