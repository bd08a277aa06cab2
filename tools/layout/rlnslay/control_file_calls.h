// The requests RLNSLAY makes of the control-file driver RLFDRV, each one external call in
// the run's unit of work. Every request starts from an all-blank DriverCommarea; after a
// call that did not fail, the driver's outcome is returnCode() and, for a read, record().
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/driver_request.h"
#include "rleci/external_call.h"

namespace rlnslay {

class ControlFileCalls {
 public:
  explicit ControlFileCalls(eci::Credentials credentials);

  // The check that the server answers, a unit of work of its own: a blank request (the
  // driver refuses it) and a closing call whose outcome is not looked at.
  rleci::CallResult checkServer();
  // The run's own unit of work starts from a cleared parameter block.
  void beginUnitOfWork() { caller_.clear(); }

  rleci::CallResult readGreaterOrEqual(std::string_view key);
  rleci::CallResult write(std::string_view record);
  rleci::CallResult deleteByKey(std::string_view key, std::string_view record);
  // Ends the run's unit of work, committed; the area goes as the last request left it.
  rleci::CallResult close() { return caller_.close(); }
  // Ends the run's unit of work, backed out: everything the run changed is as it was once
  // this returns without failing.
  rleci::CallResult backout() { return caller_.backout(); }

  std::string returnCode();
  std::string messageText();
  std::string record();  // the record a read returned (one control-file record)

 private:
  bytes::Area area() { return bytes::Area(commarea_); }
  bytes::Area blankRequest(std::string_view command);
  static void setKey(const bytes::Area& area, std::string_view key);

  std::array<char, formats::DriverCommarea::kControlLength> commarea_{};
  rleci::ExternalCaller caller_;
};

}  // namespace rlnslay
