// The file pick list when the list queue refuses an entry: the real program, run through a
// command interface that answers one WRITEQ of the list queue with NOSPACE.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "online/session_commarea.h"
#include "pick_fixture.h"

namespace {

using online::SessionCommarea;
using server::testing::trimRight;
namespace aid = cics::aid;

// Passes every command on, but refuses the second entry written to the pick list's queue.
class RefusesSecondEntry final : public cics::Api {
 public:
  explicit RefusesSecondEntry(cics::Api& api) : api_(api) {}

  cics::Eib& eib() override { return api_.eib(); }
  cics::Bytes commarea() override { return api_.commarea(); }
  cics::Resp read(const cics::ReadOptions& o) override { return api_.read(o); }
  cics::Resp write(const cics::WriteOptions& o) override { return api_.write(o); }
  cics::Resp rewrite(const cics::RewriteOptions& o) override { return api_.rewrite(o); }
  cics::Resp erase(const cics::DeleteOptions& o) override { return api_.erase(o); }
  cics::Resp unlock(std::string_view file) override { return api_.unlock(file); }
  cics::Resp startbr(const cics::StartbrOptions& o) override { return api_.startbr(o); }
  cics::Resp readnext(const cics::ReadnextOptions& o) override { return api_.readnext(o); }
  cics::Resp readprev(const cics::ReadnextOptions& o) override { return api_.readprev(o); }
  cics::Resp resetbr(const cics::ResetbrOptions& o) override { return api_.resetbr(o); }
  cics::Resp endbr(std::string_view file, int reqid) override { return api_.endbr(file, reqid); }
  cics::Resp inquireFile(std::string_view file) override { return api_.inquireFile(file); }
  cics::Resp syncpoint() override { return api_.syncpoint(); }
  cics::Resp writeq(const cics::WriteqOptions& o) override {
    // The && counts writes to the list queue alone, so saves to other queues neither count nor
    // fail. The first list entry passes, the second is refused, and later ones pass again.
    if (o.queue.starts_with("RLQA") && ++listWrites_ == 2) return cics::Resp::NoSpace;
    return api_.writeq(o);
  }
  cics::Resp readq(const cics::ReadqOptions& o) override { return api_.readq(o); }
  cics::Resp deleteq(std::string_view queue) override { return api_.deleteq(queue); }
  cics::Resp link(const cics::LinkOptions& o) override { return api_.link(o); }
  cics::Resp xctl(const cics::XctlOptions& o) override { return api_.xctl(o); }
  // Neither comes back; the compiler does not carry that through the virtual call.
  [[noreturn]] void returnTo(const cics::ReturnOptions& o) override {
    api_.returnTo(o);
    // Not reached; it lets the compiler see that this function keeps its promise not to return.
    std::abort();
  }
  [[noreturn]] void abend(std::string_view code) override {
    api_.abend(code);
    std::abort();
  }
  cics::Resp asktime() override { return api_.asktime(); }
  cics::Resp start(const cics::StartOptions& o) override { return api_.start(o); }
  cics::Resp retrieve(const cics::RetrieveOptions& o) override { return api_.retrieve(o); }
  std::string assignStartcode() override { return api_.assignStartcode(); }
  cics::Resp sendMap(const cics::SendMapOptions& o) override { return api_.sendMap(o); }
  cics::Resp receiveMap(const cics::ReceiveMapOptions& o) override { return api_.receiveMap(o); }
  cics::Resp sendText(const cics::SendTextOptions& o) override { return api_.sendText(o); }

 private:
  cics::Api& api_;
  // Starts at zero with every wrapper, and thus with every run of the program; the list is written
  // within one run, so the second write there is its second entry.
  int listWrites_ = 0;
};

cics::ProgramEntry realPickList() {
  // The library is loaded on the first call and stays loaded, so the address of the entry point
  // remains valid. The result is null when the library or the symbol is not found.
  static void* library = dlopen(RECLENS_PROGRAM_DIR "/RLENSA.DLL", RTLD_NOW | RTLD_LOCAL);
  return library ? reinterpret_cast<cics::ProgramEntry>(dlsym(library, "RLENSA")) : nullptr;
}

// A plain function, because the server takes a program as a function pointer. It puts the refusing
// wrapper between the real program and the server's interface, and calls the entry point without a
// null check, so the test asserts that first.
void pickListWithRefusingQueue(cics::Api& cics) {
  RefusesSecondEntry api(cics);
  realPickList()(api);
}

class RefusedEntry : public picklist::testing::PickListTest {
 protected:
  RefusedEntry() : PickListTest({"RLENS1"}) {}
};

TEST_F(RefusedEntry, StaysOffThePageAndIsReportedSoThatLinesAndItemsAgree) {
  ASSERT_TRUE(realPickList()) << dlerror();
  // Takes the place of the program under its own name, so that the menu's transfer ends up in the
  // wrapper.
  ts_.server().defineProgram("RLENSA", &pickListWithRefusingQueue);
  for (std::string_view file : {"ACCOUNTS", "BRANCHES", "CUSTOMER", "DEPOSITS"})
    defineFile({.name = std::string(file), .keyLength = 4, .maxRecordLength = 80});
  ready();
  fromMenu("", aid::kPf1);
  // Five names are asked for and four exist; the blank at the end stands before the empty fifth
  // line.
  EXPECT_EQ(firstNames(5), "ACCOUNTS CUSTOMER DEPOSITS RLFILE ");
  EXPECT_EQ(total(), "   4");
  EXPECT_EQ(last(), "   4");
  // The list is still shown, and the refused write is reported by its condition name on the second
  // message line.
  EXPECT_EQ(message2(), "NOSPACE");
  EXPECT_EQ(queueItems("RLQA"), 4u);

  // The second line is the second item.
  pressOnLine(aid::kPf1, 2);
  const auto entered = standIns_.last();
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->commarea.substr(static_cast<std::size_t>(SessionCommarea::kFileName.offset), 8), "CUSTOMER");
}

}  // namespace
