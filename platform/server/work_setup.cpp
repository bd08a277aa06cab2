#include "server/work_setup.h"

namespace server {

namespace {
// Filled by static objects before main runs: a function's own static, so that it exists
// before the first of them registers.
std::vector<WorkDirectorySetup::Step>& steps() {
  static std::vector<WorkDirectorySetup::Step> registered;
  return registered;
}
}  // namespace

bool addWorkDirectorySetup(WorkDirectorySetup::Step step) {
  steps().push_back(std::move(step));
  return true;
}

const std::vector<WorkDirectorySetup::Step>& workDirectorySetups() { return steps(); }

}  // namespace server
