// reclens-server: the transaction server process with what RECLENS adds to a work
// directory: its control file RLFILE, defined (empty) where the file table lacks it.
#include "control/control_file_setup.h"
#include "files/file_control.h"
#include "server/work_setup.h"

namespace {

const bool registered = server::addWorkDirectorySetup([](server::WorkDirectorySetup::Context& c) {
  if (control::ensureControlFileDefined(c.files.fileTablePath(), c.drives)) {
    c.files.installDefinitions();
    c.log("control file RLFILE defined");
  }
});

}  // namespace
