// A unit of work for tests that remembers how it ended; every file command succeeds.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "cics/abend_codes.h"
#include "cics/file_commands.h"
#include "server/server.h"

namespace server::testing {

// Tallies shared by a test and the units of work that countingFiles() makes from them, so the
// numbers add up over tasks; atomic because tasks run at once on several worker threads.
struct UnitOfWorkCounts {
  std::atomic<int> commits{0};
  std::atomic<int> backouts{0};
  std::atomic<bool> commitsFail{false};  // commit() backs out and abends, as one that did not hold
  // Not atomic, unlike the rest: set it before any task can commit, and expect calls from several
  // threads at once.
  std::function<void()> atCommit;         // called as a commit begins, when set
};

class CountingFiles final : public cics::FileCommands {
 public:
  explicit CountingFiles(std::shared_ptr<UnitOfWorkCounts> counts) : counts_(std::move(counts)) {}
  // The options are ignored, so Normal comes back with no record delivered; readnext likewise
  // never signals an end, and a browse loop waiting for one would not stop.
  cics::Resp read(const cics::ReadOptions&) override { return cics::Resp::Normal; }
  cics::Resp write(const cics::WriteOptions&) override { return cics::Resp::Normal; }
  cics::Resp rewrite(const cics::RewriteOptions&) override { return cics::Resp::Normal; }
  cics::Resp erase(const cics::DeleteOptions&) override { return cics::Resp::Normal; }
  cics::Resp unlock(std::string_view) override { return cics::Resp::Normal; }
  cics::Resp startbr(const cics::StartbrOptions&) override { return cics::Resp::Normal; }
  cics::Resp readnext(const cics::ReadnextOptions&) override { return cics::Resp::Normal; }
  cics::Resp readprev(const cics::ReadnextOptions&) override { return cics::Resp::Normal; }
  cics::Resp resetbr(const cics::ResetbrOptions&) override { return cics::Resp::Normal; }
  cics::Resp endbr(std::string_view, int) override { return cics::Resp::Normal; }
  cics::Resp inquireFile(std::string_view) override { return cics::Resp::Normal; }
  void commit() override {
    // Counted before the hook and the failure: with commitsFail set, a first commit leaves commits
    // at 1, then throws, with backouts unchanged here.
    ++counts_->commits;
    if (counts_->atCommit) counts_->atCommit();
    if (counts_->commitsFail) throw cics::TaskAbend{"TCMT", "COMMIT FAILED"};
  }
  void backout() override { ++counts_->backouts; }

 private:
  std::shared_ptr<UnitOfWorkCounts> counts_;
};

inline FileCommandsFactory countingFiles(std::shared_ptr<UnitOfWorkCounts> counts) {
  // Captured by value, so the factory keeps the counts alive.
  return [counts] { return std::make_unique<CountingFiles>(counts); };
}

}  // namespace server::testing
