#include "server/server.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "cics/task.h"
#include "print_spool.h"
#include "program_loader.h"
#include "transaction_input.h"

namespace server {

bool validResourceName(std::string_view name, std::size_t maxLength) {
  const std::size_t end = name.find_last_not_of(' ');
  if (end == std::string_view::npos || end + 1 > maxLength) return false;
  return std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(end + 1),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

namespace {

std::string trimmed(std::string_view name) {
  return std::string(name.substr(0, name.find_last_not_of(' ') + 1));
}

// The pending RETURN TRANSID of a terminal.
struct Conversation {
  std::string transid;
  std::vector<char> commarea;
};

// One thing for a terminal's next task to do.
struct Work {
  std::optional<bms::Inbound> attention;   // else a START
  cics::StartRequest start;
  std::uint64_t session = 0;               // attention: the connection it came from
};

struct Terminal {
  bool defined = false;   // in the terminal table: known while nothing is connected
  bool printer = false;         // defined as a printer
  bool printerSession = false;  // the connected device is a printer
  std::shared_ptr<TerminalDevice> device;
  std::uint64_t session = 0;  // changes at every connect and disconnect
  std::optional<Conversation> conversation;
  std::deque<Work> work;
  bool scheduled = false;     // in the ready queue or running
};

}  // namespace

struct Server::Impl final : cics::Region {
  explicit Impl(ServerOptions o)
      : options(std::move(o)), loader(options.programDirectory, options.log) {}

  ServerOptions options;
  ProgramLoader loader;
  cics::TempStorage queues;

  std::mutex mutex;
  std::condition_variable workReady;
  std::condition_variable idle;
  std::map<std::string, std::string, std::less<>> transactions;  // transid -> program
  std::map<std::string, Terminal, std::less<>> terminals;        // "" holds terminal-less STARTs
  std::deque<std::string> ready;                                 // terminals with work to run
  std::vector<std::thread> workers;
  int idleWorkers = 0;
  int generatedIds = 0;
  std::uint64_t sessions = 0;
  bool stopping = false;

  void log(std::string_view line) const {
    if (options.log) options.log(line);
  }

  // ---- cics::Region ----
  cics::ProgramEntry findProgram(std::string_view name) override { return loader.program(name); }
  const bms::MapsetDef* findMapset(std::string_view name) override { return loader.mapset(name); }
  cics::TempStorage& tempStorage() override { return queues; }
  cics::LocalTime now() override {
    return options.clock ? options.clock() : cics::systemLocalTime();
  }
  bool transactionDefined(std::string_view transid) override {
    std::lock_guard lock(mutex);
    return transactions.contains(trimmed(transid));
  }
  bool terminalDefined(std::string_view termid) override {
    std::lock_guard lock(mutex);
    auto it = terminals.find(trimmed(termid));
    return it != terminals.end() && !it->first.empty();
  }

  // ---- dispatching ----
  void enqueue(const std::string& termid, Work work);  // with mutex held
  void workerLoop();
  void runWork(const std::string& termid, Work work);
  std::optional<std::string> programOf(std::string_view transid);
  void finish(const std::string& termid, std::uint64_t session, cics::TaskOutcome outcome);
  std::function<void(const bms::Outbound&)> sinkFor(std::shared_ptr<TerminalDevice> device);
  void sendLine(const std::shared_ptr<TerminalDevice>& device, std::string line);
};

void Server::Impl::enqueue(const std::string& termid, Work work) {
  Terminal& t = terminals[termid];
  t.work.push_back(std::move(work));
  if (t.scheduled) return;
  t.scheduled = true;
  ready.push_back(termid);
  if (stopping) return;
  // Every ready terminal gets a worker of its own, so that one terminal's long task never
  // holds up another's.
  if (idleWorkers < static_cast<int>(ready.size()))
    workers.emplace_back([this] { workerLoop(); });
  else
    workReady.notify_one();
}

void Server::Impl::workerLoop() {
  std::unique_lock lock(mutex);
  for (;;) {
    ++idleWorkers;
    workReady.wait(lock, [this] { return stopping || !ready.empty(); });
    --idleWorkers;
    if (stopping) return;
    const std::string termid = ready.front();
    ready.pop_front();
    Terminal& t = terminals[termid];
    // A disconnect drops the attentions still waiting: there may be nothing left to run.
    if (!t.work.empty()) {
      Work work = std::move(t.work.front());
      t.work.pop_front();
      lock.unlock();
      runWork(termid, std::move(work));
      lock.lock();
    }
    auto after = terminals.find(termid);
    if (after->second.work.empty()) {
      after->second.scheduled = false;
      if (!after->second.defined && !after->second.device) terminals.erase(after);
      idle.notify_all();
    } else {
      ready.push_back(termid);
    }
  }
}

std::optional<std::string> Server::Impl::programOf(std::string_view transid) {
  std::lock_guard lock(mutex);
  auto it = transactions.find(transid);
  if (it == transactions.end()) return std::nullopt;
  return it->second;
}

std::function<void(const bms::Outbound&)> Server::Impl::sinkFor(std::shared_ptr<TerminalDevice> device) {
  if (!device) return [](const bms::Outbound&) {};  // a defined terminal nobody is connected to
  return [device](const bms::Outbound& write) { device->send(write); };
}

void Server::Impl::sendLine(const std::shared_ptr<TerminalDevice>& device, std::string line) {
  if (!device) return;
  bms::Outbound write;
  write.erase = true;
  write.freekb = true;
  write.text = std::move(line);
  device->send(write);
}

void Server::Impl::runWork(const std::string& termid, Work work) {
  std::shared_ptr<TerminalDevice> device;
  std::uint64_t session = 0;
  std::optional<Conversation> conversation;
  bool printer = false;
  {
    std::lock_guard lock(mutex);
    Terminal& t = terminals[termid];
    if (work.attention && work.session != t.session) return;  // typed before a disconnect
    device = t.device;
    session = t.session;
    printer = t.printer || t.printerSession;
    if (work.attention) conversation = std::exchange(t.conversation, std::nullopt);
  }

  cics::TaskSetup setup;
  setup.termid = termid;
  setup.terminal = termid.empty() ? nullptr : sinkFor(device);
  std::optional<PrintJob> printJob;
  if (printer) {
    printJob.emplace(options.workDirectory / "spool", termid);
    setup.terminal = [&printJob, device](const bms::Outbound& write) {
      printJob->write(write);
      if (device) device->send(write);
    };
  }
  std::vector<char> commarea;
  if (work.attention) {
    if (conversation) {
      setup.transid = conversation->transid;
      commarea = std::move(conversation->commarea);
    } else {
      setup.transid = transactionIdTyped(*work.attention);
      if (setup.transid.empty()) {  // CLEAR, a PA key or nothing typed: no task
        if (device) device->attentionWithoutTask();
        return;
      }
    }
    setup.input = std::move(work.attention);
  } else {
    setup.transid = work.start.transid;
    setup.startData = std::move(work.start.data);
    setup.startcode = setup.startData ? cics::startcode::kStartedWithData : cics::startcode::kStarted;
  }
  const std::optional<std::string> program = programOf(setup.transid);
  if (!program) {
    log("terminal " + termid + ": transaction " + setup.transid + " is not defined");
    sendLine(device, "TRANSACTION " + setup.transid + " IS NOT DEFINED");
    return;
  }
  setup.program = *program;
  setup.commarea = commarea;
  std::unique_ptr<cics::FileCommands> files = options.files ? options.files() : nullptr;
  setup.files = files.get();
  if (device) device->taskStarted();
  cics::TaskOutcome outcome = cics::runTask(*this, std::move(setup));
  if (device) device->taskEnded();
  files.reset();  // the unit of work ends with the task, before the terminal is free
  if (printJob) {
    const PrintJob::Spooled spooled = printJob->finish();
    if (!spooled.error.empty()) log("terminal " + termid + ": print not spooled: " + spooled.error);
    if (!spooled.file.empty()) log("terminal " + termid + ": printed to " + spooled.file.string());
  }
  finish(termid, session, std::move(outcome));
}

void Server::Impl::finish(const std::string& termid, std::uint64_t session, cics::TaskOutcome outcome) {
  if (outcome.end == cics::TaskOutcome::End::Abend)
    log("terminal " + termid + ": " + outcome.abendMessage);
  std::lock_guard lock(mutex);
  Terminal& t = terminals[termid];
  // A conversation belongs to the connection it was started on.
  if (outcome.end == cics::TaskOutcome::End::Continue && t.session == session && t.device)
    t.conversation = Conversation{std::move(outcome.nextTransid), std::move(outcome.nextCommarea)};
  for (cics::StartRequest& start : outcome.starts) {
    const std::string target = start.termid;
    enqueue(target, Work{std::nullopt, std::move(start), 0});
  }
}

// ---- Server ----

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  for (const auto& [transid, program] : kSystemTransactions) defineTransaction(transid, program);
  defineTerminal(kPrinterTerminal, true);
}

Server::~Server() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->workReady.notify_all();
  for (std::thread& worker : impl_->workers) worker.join();
}

bool Server::defineTransaction(std::string_view transid, std::string_view program) {
  if (!validResourceName(transid, 4) || !validResourceName(program, 8)) return false;
  std::lock_guard lock(impl_->mutex);
  impl_->transactions[trimmed(transid)] = trimmed(program);
  return true;
}

bool Server::defineProgram(std::string_view name, std::filesystem::path library) {
  if (!validResourceName(name, 8)) return false;
  impl_->loader.define(name, std::move(library));
  return true;
}

bool Server::defineProgram(std::string_view name, cics::ProgramEntry entry) {
  if (!validResourceName(name, 8) || !entry) return false;
  impl_->loader.define(name, entry);
  return true;
}

bool Server::defineTerminal(std::string_view termid, bool printer) {
  if (!validResourceName(termid, 4)) return false;
  std::lock_guard lock(impl_->mutex);
  Terminal& t = impl_->terminals[trimmed(termid)];
  t.defined = true;
  t.printer = printer;
  return true;
}

bool Server::removeTerminal(std::string_view termid) {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->terminals.find(trimmed(termid));
  if (it == impl_->terminals.end()) return true;
  if (it->second.device || it->second.scheduled) return false;
  impl_->terminals.erase(it);
  return true;
}

std::string Server::connectTerminal(std::string_view requestedId, std::shared_ptr<TerminalDevice> device) {
  std::lock_guard lock(impl_->mutex);
  auto taken = [this](const std::string& id) {
    auto it = impl_->terminals.find(id);
    return it != impl_->terminals.end() && (it->second.device || it->second.scheduled);
  };
  std::string id = trimmed(requestedId);
  if (!validResourceName(id, 4) || taken(id)) {
    // Each of the 1000 generated ids is tried once at most: with all of them in use the
    // caller is refused rather than the server held here.
    id.clear();
    for (int tried = 0; tried < 1000 && id.empty(); ++tried) {
      std::string candidate = "G" + std::to_string(1000 + (++impl_->generatedIds % 1000)).substr(1);
      if (!taken(candidate) && !impl_->terminals.contains(candidate)) id = std::move(candidate);
    }
    if (id.empty()) {
      impl_->log("no terminal id free for another terminal");
      return {};
    }
  }
  Terminal& t = impl_->terminals[id];
  // A printer session prints (and spools) under whatever id it gets.
  t.printerSession = device && device->isPrinter();
  t.device = std::move(device);
  t.session = ++impl_->sessions;
  t.conversation.reset();
  impl_->log("terminal " + id + " connected");
  return id;
}

void Server::attention(std::string_view termid, const bms::Inbound& input) {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->terminals.find(trimmed(termid));
  if (it == impl_->terminals.end() || !it->second.device) return;
  impl_->enqueue(it->first, Work{input, {}, it->second.session});
}

void Server::disconnect(std::string_view termid) {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->terminals.find(trimmed(termid));
  if (it == impl_->terminals.end()) return;
  Terminal& t = it->second;
  t.device.reset();
  t.printerSession = false;
  t.conversation.reset();
  t.session = ++impl_->sessions;
  std::erase_if(t.work, [](const Work& w) { return w.attention.has_value(); });
  impl_->log("terminal " + it->first + " disconnected");
  if (!t.defined && !t.scheduled) impl_->terminals.erase(it);
}

void Server::waitUntilIdle() {
  std::unique_lock lock(impl_->mutex);
  impl_->idle.wait(lock, [this] {
    return std::none_of(impl_->terminals.begin(), impl_->terminals.end(),
                        [](const auto& entry) { return entry.second.scheduled; });
  });
}

void Server::waitUntilIdle(std::string_view termid) {
  std::unique_lock lock(impl_->mutex);
  const std::string id = trimmed(termid);
  impl_->idle.wait(lock, [&] {
    auto it = impl_->terminals.find(id);
    return it == impl_->terminals.end() || !it->second.scheduled;
  });
}

ExternalCallResult Server::runExternalCall(std::string_view program, std::span<char> commarea,
                                           cics::FileCommands& unitOfWork) {
  const std::string name = trimmed(program);
  if (commarea.size() > 32767) return {ExternalCallResult::Status::LengErr, {}};
  if (!impl_->findProgram(name)) return {ExternalCallResult::Status::PgmIdErr, {}};
  cics::TaskSetup setup;
  setup.transid = std::string(kExternalCallTransaction);
  setup.startcode = cics::startcode::kExternalCall;
  setup.program = name;
  setup.commarea = commarea;
  setup.files = &unitOfWork;
  setup.ownsUnitOfWork = false;
  cics::TaskOutcome outcome = cics::runTask(*impl_, std::move(setup));
  if (outcome.end == cics::TaskOutcome::End::Abend) {
    impl_->log("external call of " + name + ": " + outcome.abendMessage);
    return {ExternalCallResult::Status::Abended, outcome.abendCode};
  }
  {
    std::lock_guard lock(impl_->mutex);
    for (cics::StartRequest& start : outcome.starts) {
      const std::string target = start.termid;
      impl_->enqueue(target, Work{std::nullopt, std::move(start), 0});
    }
  }
  return {ExternalCallResult::Status::Normal, {}};
}

cics::TempStorage& Server::tempStorage() { return impl_->queues; }
const ServerOptions& Server::options() const { return impl_->options; }

}  // namespace server
