// Fuzz target: whatever a client sends, the telnet protocol and the inbound decoder must
// neither crash nor read or write out of bounds, and never report more than a screen; the
// kind of a record, found without decoding it, is the one the decoder gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bms/geometry.h"
#include "tn3270/datastream.h"
#include "tn3270/telnet.h"

namespace {

class Decoder : public tn3270::Protocol::Handler {
 public:
  tn3270::DeviceAnswer bind(const tn3270::DeviceRequest& request) override {
    // Alternate between accepting and refusing to reach both paths.
    accept_ = !accept_;
    return {accept_, request.deviceName.empty() ? "T001" : request.deviceName, 1};
  }
  void ready() override {}
  void record(std::string_view datastream) override {
    const auto d = tn3270::ds::decodeInbound(datastream, bms::kScreenSize);
    // The session takes a record by its kind alone, and has it decoded later.
    if (tn3270::ds::inboundKind(datastream, bms::kScreenSize) != d.kind) std::abort();
    for (const auto& f : d.inbound.fields)
      if (f.position < 0 || f.position + static_cast<int>(f.data.size()) > bms::kScreenSize)
        std::abort();
  }

 private:
  bool accept_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The bytes as one record straight to the decoder...
  Decoder decoder;
  decoder.record(input);
  // ...and as a connection, fed in two reads split at a point the input chooses.
  tn3270::Protocol protocol(decoder);
  protocol.open();
  const std::size_t split = size == 0 ? 0 : data[0] % size;
  protocol.receive(input.substr(0, split));
  protocol.receive(input.substr(split));
  protocol.sendRecord(input);
  (void)protocol.takeOutput();
  return 0;
}
