/*
 * Enters a program under test the way a caller would. The target, area and key wait in one
 * mutex-guarded state until the starter's transaction runs and transfers with them. Both the
 * definition and a prepared start must therefore be in place before the transaction is typed; the
 * prepared values stay for later runs.
 */
#include "online/testing/starter.h"

#include <mutex>
#include <string>

namespace online::testing {
namespace {

struct StarterState {
  std::mutex mutex;
  std::string abendCode;
  std::string program;
  std::string area;
  std::uint8_t aid = 0;
};
StarterState& starter() {
  static StarterState s;
  return s;
}

void starterProgram(cics::Api& cics) {
  std::string program, area, abendCode;
  {
    std::lock_guard lock(starter().mutex);
    program = starter().program;
    area = starter().area;
    abendCode = starter().abendCode;
    // Set before the transfer so that the target finds this key in the EIB, not the Enter that
    // started the transaction.
    cics.eib().eibaid = starter().aid;
  }
  (void)cics.xctl({.program = program, .commarea = area, .length = static_cast<int>(area.size())});
  // Reached only if the transfer failed, so the test sees an abend instead of a silent end.
  cics.abend(abendCode);
}

}  // namespace

void defineStarter(server::Server& server, const StarterDefinition& definition) {
  {
    std::lock_guard lock(starter().mutex);
    starter().abendCode = std::string(definition.abendCode);
  }
  server.defineProgram(definition.program, &starterProgram);
  server.defineTransaction(definition.transid, definition.program);
}

void prepareStart(std::string_view program, std::span<const char> area, std::uint8_t aid) {
  std::lock_guard lock(starter().mutex);
  starter().program = std::string(program);
  starter().area.assign(area.begin(), area.end());
  starter().aid = aid;
}

}  // namespace online::testing
