#include "online/testing/stand_in.h"

#include <array>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace online::testing {
namespace {

// A program entry is a plain function, so each stand-in is one slot of a fixed table that
// knows its own index.
struct GoingBack {
  std::string transid;
  // Also the switch for the whole going-back behaviour: while it is empty, transid is not used.
  std::string backTo;  // empty: the stand-in ends the task
};

struct Recorder {
  std::mutex mutex;
  std::array<std::string, StandIns::kMaxStandIns> names;
  std::array<GoingBack, StandIns::kMaxStandIns> goingBack;
  std::vector<StandInEntry> entries;
  bool active = false;
};
Recorder& recorder() {
  static Recorder r;
  return r;
}

// The index is part of the type, so each instantiation is a separate function with its own
// address, usable as a program entry.
template <std::size_t I>
void standIn(cics::Api& cics) {
  const cics::Eib& eib = cics.eib();
  const auto area = cics.commarea();
  const std::string received(area.begin(), area.end());
  std::string name;
  GoingBack goingBack;
  {
    // Copies are taken so that the lock is free again before any CICS call; a transfer or RETURN
    // does not come back to release it.
    std::lock_guard lock(recorder().mutex);
    name = recorder().names[I];
    goingBack = recorder().goingBack[I];
  }
  // The next key of its own conversation: back one level, with that key.
  if (!goingBack.backTo.empty() && eib.eibfn != cics::fn::kXctl) {
    (void)cics.xctl({.program = goingBack.backTo, .commarea = received, .length = static_cast<int>(received.size())});
    // Reached only when the transfer failed; the screen then names the program, and the key press
    // leaves no entry in the record.
    const std::string failed = goingBack.backTo + " NOT REACHED";
    cics::raise(cics.sendText({.from = failed, .length = static_cast<int>(failed.size()), .erase = true}));
    cics.returnTo({});
  }
  {
    std::lock_guard lock(recorder().mutex);
    recorder().entries.push_back({name, received, eib.eibaid, eib.eibfn});
  }
  const std::string text = name + " ENTERED";
  cics::raise(cics.sendText({.from = text, .length = static_cast<int>(text.size()), .erase = true}));
  if (!goingBack.backTo.empty())
    cics.returnTo({.transid = goingBack.transid, .commarea = received, .length = static_cast<int>(received.size())});
  cics.returnTo({});
}

template <std::size_t... I>
constexpr std::array<cics::ProgramEntry, sizeof...(I)> slots(std::index_sequence<I...>) {
  return {&standIn<I>...};
}
constexpr auto kSlots = slots(std::make_index_sequence<StandIns::kMaxStandIns>());

}  // namespace

StandIns::StandIns(server::Server& server, std::initializer_list<std::string_view> programs) : server_(server) {
  std::lock_guard lock(recorder().mutex);
  if (recorder().active) throw std::logic_error("one StandIns at a time");
  if (programs.size() > kMaxStandIns) throw std::logic_error("too many stand-ins");
  recorder().active = true;
  // Each new StandIns starts with an empty record and no way back left over from the test before.
  recorder().entries.clear();
  recorder().names = {};
  recorder().goingBack = {};
  std::size_t i = 0;
  for (std::string_view p : programs) {
    recorder().names[i] = std::string(p);
    // Name and function must share the index: slot i reads names[i] when it runs.
    server.defineProgram(p, kSlots[i]);
    ++i;
  }
}

StandIns::~StandIns() {
  std::lock_guard lock(recorder().mutex);
  // Only frees the recorder for the next StandIns; the program definitions stay in the server.
  recorder().active = false;
}

void StandIns::goBack(std::string_view program, std::string_view transid, std::string_view backTo) {
  std::lock_guard lock(recorder().mutex);
  for (std::size_t i = 0; i < kMaxStandIns; ++i)
    if (recorder().names[i] == program) {
      recorder().goingBack[i] = {std::string(transid), std::string(backTo)};
      server_.defineTransaction(transid, program);
      return;
    }
  throw std::logic_error("not a stand-in: " + std::string(program));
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
