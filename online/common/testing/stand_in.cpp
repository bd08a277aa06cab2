#include "online/testing/stand_in.h"

#include <array>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace online::testing {
namespace {

// A program entry is a plain function, so each stand-in is one slot of a fixed table that
// knows its own index.
struct Recorder {
  std::mutex mutex;
  std::array<std::string, StandIns::kMaxStandIns> names;
  std::vector<StandInEntry> entries;
  bool active = false;
};
Recorder& recorder() {
  static Recorder r;
  return r;
}

template <std::size_t I>
void standIn(cics::Api& cics) {
  const cics::Eib& eib = cics.eib();
  const auto area = cics.commarea();
  std::string name;
  {
    std::lock_guard lock(recorder().mutex);
    name = recorder().names[I];
    recorder().entries.push_back({name, std::string(area.begin(), area.end()), eib.eibaid, eib.eibfn});
  }
  const std::string text = name + " ENTERED";
  cics::raise(cics.sendText({.from = text, .length = static_cast<int>(text.size()), .erase = true}));
  cics.returnTo({});
}

template <std::size_t... I>
constexpr std::array<cics::ProgramEntry, sizeof...(I)> slots(std::index_sequence<I...>) {
  return {&standIn<I>...};
}
constexpr auto kSlots = slots(std::make_index_sequence<StandIns::kMaxStandIns>());

}  // namespace

StandIns::StandIns(server::Server& server, std::initializer_list<std::string_view> programs) {
  std::lock_guard lock(recorder().mutex);
  if (recorder().active) throw std::logic_error("one StandIns at a time");
  if (programs.size() > kMaxStandIns) throw std::logic_error("too many stand-ins");
  recorder().active = true;
  recorder().entries.clear();
  std::size_t i = 0;
  for (std::string_view p : programs) {
    recorder().names[i] = std::string(p);
    server.defineProgram(p, kSlots[i]);
    ++i;
  }
}

StandIns::~StandIns() {
  std::lock_guard lock(recorder().mutex);
  recorder().active = false;
}

std::vector<StandInEntry> StandIns::entries() const {
  std::lock_guard lock(recorder().mutex);
  return recorder().entries;
}

std::optional<StandInEntry> StandIns::last() const {
  std::lock_guard lock(recorder().mutex);
  if (recorder().entries.empty()) return std::nullopt;
  return recorder().entries.back();
}

void makeAbsent(server::Server& server, std::string_view program, const std::filesystem::path& workDirectory) {
  server.defineProgram(program, workDirectory / "absent" / (std::string(program) + ".DLL"));
}

}  // namespace online::testing
