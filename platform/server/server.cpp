#include "server/server.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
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
  std::optional<bms::Inbound> attention;   // else a START (or an encoded attention)
  cics::StartRequest start;
  std::uint64_t session = 0;               // attention: the connection it came from
  bms::EncodedInbound encoded;             // an attention still to be decoded
  bool isAttention() const { return attention || encoded.decode; }
};

using TransactionTable = std::map<std::string, std::string, std::less<>>;  // transid -> program

// Stamps of transaction tables, never given twice in the process: a thread's copy of one
// server's table never passes for another's.
std::atomic<std::uint64_t> nextTableStamp{1};

// The generated terminal id of a number below Server::kGeneratedTerminalIds.
std::string generatedId(int number) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string id = "G000";
  for (int place = 3; place >= 1; --place, number /= 36) id[static_cast<std::size_t>(place)] = kDigits[number % 36];
  return id;
}

}  // namespace

// A terminal's entry: everything the server keeps for it, under the terminal's own lock.
struct Server::Terminal {
  explicit Terminal(std::string terminalId) : id(std::move(terminalId)) {}
  const std::string id;
  std::mutex mutex;
  bool defined = false;         // in the terminal table: known while nothing is connected
  bool printer = false;         // defined as a printer
  bool printerSession = false;  // the connected device is a printer
  std::shared_ptr<TerminalDevice> device;
  std::uint64_t session = 0;    // changes at every connect and disconnect
  std::optional<Conversation> conversation;
  std::deque<Work> work;
  std::atomic<bool> scheduled{false};  // in the ready queue or running (set under mutex)
  bool queuesOwed = false;      // its connection ended: its queues go once no task is left
};

struct Server::Impl final : cics::Region {
  explicit Impl(ServerOptions o)
      : options(std::move(o)), loader(options.programDirectory, options.log),
        transactions(std::make_shared<const TransactionTable>()) {
    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    busyWorkers = options.busyWorkers > 0 ? options.busyWorkers : std::max(4, processors);
    maxWorkers = std::max(busyWorkers, options.maxWorkers > 0 ? options.maxWorkers : std::max(16, 4 * processors));
  }

  ServerOptions options;
  ProgramLoader loader;
  cics::TempStorage queues;

  // The transaction table: replaced whole by a definition, read without a lock.
  std::atomic<std::shared_ptr<const TransactionTable>> transactions;
  std::atomic<std::uint64_t> transactionsStamp{nextTableStamp.fetch_add(1)};  // of the table stored
  std::mutex definitionMutex;  // one definition at a time

  // The terminal table: looked up shared, changed by connects, disconnects and
  // definitions. Lock order: table, then a terminal, then the pool.
  std::shared_mutex tableMutex;
  std::map<std::string, std::shared_ptr<Terminal>, std::less<>> terminals;  // "" holds terminal-less STARTs
  int generatedIds = 0;
  std::atomic<std::uint64_t> sessions{0};

  // The worker pool.
  std::mutex poolMutex;
  // An idle worker, asleep until a key takes it off the idle stack (and sets `woken`).
  // Shared with the key's thread, which signals it after the pool's lock is released.
  struct Sleeper {
    std::condition_variable wake;
    bool woken = false;
  };
  std::vector<std::shared_ptr<Sleeper>> sleepers;  // the idle workers, the last to sleep last
  std::condition_variable queueWatch;     // wakes watchQueue
  bool watcherAsleep = false;             // watchQueue waits for a key that finds no worker
  std::thread watcher;
  std::condition_variable idle;           // a terminal's work is done, or a worker ended
  int idleWaiters = 0;                    // callers waiting on `idle`
  struct Ready {
    std::shared_ptr<Terminal> terminal;
    std::chrono::steady_clock::time_point since;
  };
  std::deque<Ready> ready;                // terminals with work to run, oldest first
  int scheduledTerminals = 0;
  int workers = 0;
  int busyWorkers = 0;
  int maxWorkers = 0;
  std::vector<std::thread> running;       // a worker's thread, until it ends
  std::vector<std::thread> ended;         // joined by the next start or the destructor
  bool stopping = false;

  void log(std::string_view line) const {
    if (options.log) options.log(line);
  }

  // ---- cics::Region ----
  cics::ProgramEntry findProgram(std::string_view name) override { return loader.program(name); }
  const bms::LoadedMapset* findMapset(std::string_view name) override { return loader.mapset(name); }
  cics::TempStorage& tempStorage() override { return queues; }
  cics::LocalTime now() override {
    return options.clock ? options.clock() : cics::systemLocalTime();
  }
  bool transactionDefined(std::string_view transid) override {
    return transactionTable().contains(trimmed(transid));
  }
  bool terminalDefined(std::string_view termid) override {
    const std::string id = trimmed(termid);
    if (id.empty()) return false;
    std::shared_lock lock(tableMutex);
    return terminals.contains(id);
  }

  // ---- the terminal table ----
  std::shared_ptr<Terminal> find(std::string_view termid);
  std::shared_ptr<Terminal> findOrAdd(const std::string& termid);
  // With the table held: an id is taken while a client is connected under it, and only
  // then. A task of an earlier connection may still run for it; a new connection's work
  // waits for that task, and starts without what the earlier connection left.
  static bool taken(const Terminal& t) { return t.device != nullptr; }
  std::string freeGeneratedId();  // with the table held exclusively
  // With the table held exclusively and t's lock: the queues of a connection that ended.
  void deleteOwedQueues(Terminal& t);
  // With the table held exclusively and t's lock: what a terminal that is gone leaves.
  void release(Terminal& t);

  // ---- dispatching ----
  void enqueue(const std::shared_ptr<Terminal>& t, Work work);  // with t's lock held
  void schedule(std::shared_ptr<Terminal> t, bool again);
  static constexpr auto kStalledQueue = std::chrono::milliseconds(50);
  void startWorker();                    // with the pool held
  void watchQueue();
  void workerLoop();
  // With the pool held: waits on the idle stack; false when the wait timed out.
  bool sleep(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Sleeper>& self);
  void serve(const std::shared_ptr<Terminal>& t);
  bool handOn(const std::shared_ptr<Terminal>& t);
  void runWork(Terminal& t, Work work);
  void enqueueStarts(std::vector<cics::StartRequest>& starts);
  std::optional<std::string> programOf(std::string_view transid);
  // The table as this thread last took it, taken again only when a definition replaced it:
  // every key looks a transaction up, and taking the shared table itself each time makes
  // the workers contend for its count of owners. Valid until the thread's next call.
  const TransactionTable& transactionTable();
  void finish(Terminal& t, std::uint64_t session, cics::TaskOutcome outcome);
  std::function<void(const bms::Outbound&)> sinkFor(std::shared_ptr<TerminalDevice> device);
  void sendLine(const std::shared_ptr<TerminalDevice>& device, std::string line);
};

std::shared_ptr<Server::Terminal> Server::Impl::find(std::string_view termid) {
  std::shared_lock lock(tableMutex);
  auto it = terminals.find(termid);
  return it == terminals.end() ? nullptr : it->second;
}

std::shared_ptr<Server::Terminal> Server::Impl::findOrAdd(const std::string& termid) {
  if (auto t = find(termid)) return t;
  std::unique_lock lock(tableMutex);
  auto& entry = terminals[termid];
  if (!entry) entry = std::make_shared<Terminal>(termid);
  return entry;
}

std::string Server::Impl::freeGeneratedId() {
  // Each generated id is tried once at most: with all of them in use the caller is
  // refused rather than the server held here.
  for (int tried = 0; tried < kGeneratedTerminalIds; ++tried) {
    std::string candidate = generatedId(generatedIds);
    generatedIds = (generatedIds + 1) % kGeneratedTerminalIds;
    if (!terminals.contains(candidate)) return candidate;
  }
  return {};
}

void Server::Impl::deleteOwedQueues(Terminal& t) {
  if (!t.queuesOwed) return;
  t.queuesOwed = false;
  std::vector<std::string> longer;  // other terminals whose ids end in this one
  for (const auto& [id, other] : terminals)
    if (id.size() > t.id.size() && id.ends_with(t.id)) longer.push_back(id);
  queues.deleteTerminalQueues(t.id, longer);
}

void Server::Impl::release(Terminal& t) {
  deleteOwedQueues(t);
  if (!t.defined && !t.id.empty()) {
    auto it = terminals.find(t.id);
    if (it != terminals.end() && it->second.get() == &t) terminals.erase(it);
  }
}

void Server::Impl::enqueue(const std::shared_ptr<Terminal>& t, Work work) {
  t->work.push_back(std::move(work));
  if (t->scheduled) return;
  t->scheduled = true;
  schedule(t, false);
}

void Server::Impl::schedule(std::shared_ptr<Terminal> t, bool again) {
  std::shared_ptr<Sleeper> woken;
  bool wakeWatcher = false;
  {
    std::lock_guard lock(poolMutex);
    if (!again) ++scheduledTerminals;
    ready.push_back({std::move(t), std::chrono::steady_clock::now()});
    if (stopping) return;
    // Rescheduled by the worker that ran it: that worker takes a key as soon as it is back.
    if (again) return;
    if (!sleepers.empty()) {
      // The most recently idle worker: its stack and caches are warm, and the others are
      // left idle long enough to retire.
      woken = std::move(sleepers.back());
      sleepers.pop_back();
      woken->woken = true;
    } else if (workers < busyWorkers) {
      // Workers enough to keep the processors busy; more only while the queue stands
      // still (tasks waiting for locks rather than running), so that such tasks seldom
      // hold up the other terminals' keys.
      startWorker();
      return;
    } else if (watcherAsleep) {
      // No worker is free for this key: the watcher sees to it that it does not wait long.
      watcherAsleep = false;
      wakeWatcher = true;
    }
  }
  // Signalled after the lock is released: the thread woken does not wait for it again.
  if (woken) woken->wake.notify_one();
  if (wakeWatcher) queueWatch.notify_one();
}

// Watches the ready queue while it holds work: when its oldest key has waited
// kStalledQueue, the workers are waiting for something else (locks, mostly), and one more
// is started. Every key that finds no free worker wakes it, or finds it awake: it sleeps
// only while the queue is empty.
void Server::Impl::watchQueue() {
  std::unique_lock lock(poolMutex);
  while (!stopping) {
    if (ready.empty()) {
      watcherAsleep = true;
      queueWatch.wait(lock, [this] { return !watcherAsleep || stopping; });
      continue;
    }
    const auto waited = std::chrono::steady_clock::now() - ready.front().since;
    if (waited < kStalledQueue) {
      queueWatch.wait_for(lock, kStalledQueue - waited);
      continue;
    }
    if (workers < maxWorkers) startWorker();
    queueWatch.wait_for(lock, kStalledQueue);  // the new worker takes the oldest first
  }
}

void Server::Impl::startWorker() {
  for (std::thread& done : ended) done.join();
  ended.clear();
  ++workers;
  running.emplace_back([this] { workerLoop(); });
}

bool Server::Impl::sleep(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Sleeper>& self) {
  self->woken = false;
  sleepers.push_back(self);
  if (self->wake.wait_for(lock, options.idleWorkerTimeout, [&] { return self->woken || stopping; })) return true;
  std::erase(sleepers, self);  // no key took it off the stack
  return false;
}

void Server::Impl::workerLoop() {
  const auto self = std::make_shared<Sleeper>();
  std::unique_lock lock(poolMutex);
  for (;;) {
    if (ready.empty() && !stopping && !sleep(lock, self)) {
      if (workers > kKeptWorkers) break;  // idle too long: retire
      continue;
    }
    if (stopping) break;
    if (ready.empty()) continue;  // woken, but a worker coming back took the key first
    std::shared_ptr<Terminal> t = std::move(ready.front().terminal);
    ready.pop_front();
    lock.unlock();
    serve(t);
    lock.lock();
  }
  // The thread's object goes to `ended`, to be joined by whoever starts the next worker.
  const auto me = std::find_if(running.begin(), running.end(),
                               [](const std::thread& w) { return w.get_id() == std::this_thread::get_id(); });
  ended.push_back(std::move(*me));
  running.erase(me);
  --workers;
  if (idleWaiters > 0) idle.notify_all();
}

// Runs the terminal's next piece of work, then hands the terminal on.
void Server::Impl::serve(const std::shared_ptr<Terminal>& t) {
  std::optional<Work> work;
  {
    std::lock_guard lock(t->mutex);
    // A disconnect drops the attentions still waiting: there may be nothing left to run.
    if (!t->work.empty()) {
      work = std::move(t->work.front());
      t->work.pop_front();
    }
  }
  if (work) runWork(*t, std::move(*work));
  if (!handOn(t)) return;
  std::lock_guard lock(poolMutex);
  --scheduledTerminals;
  if (idleWaiters > 0) idle.notify_all();
}

// Back to the ready queue when more is waiting (false); else the terminal is idle, and
// what an ended connection left is released (true).
bool Server::Impl::handOn(const std::shared_ptr<Terminal>& t) {
  {
    std::lock_guard lock(t->mutex);
    if (!t->queuesOwed && (t->device || t->defined)) {
      if (!t->work.empty()) {
        schedule(t, true);
        return false;
      }
      t->scheduled = false;
      return true;
    }
  }
  std::unique_lock table(tableMutex);
  std::lock_guard lock(t->mutex);
  // A client connected under the id since the connection ended starts clean: the queues
  // go before its work runs. Without one, they go after the work left (STARTs).
  if (t->device || t->work.empty()) deleteOwedQueues(*t);
  if (!t->work.empty()) {
    schedule(t, true);
    return false;
  }
  t->scheduled = false;
  if (!t->device) release(*t);
  return true;
}

std::optional<std::string> Server::Impl::programOf(std::string_view transid) {
  const TransactionTable& table = transactionTable();
  auto it = table.find(transid);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

const TransactionTable& Server::Impl::transactionTable() {
  struct Taken {
    std::uint64_t stamp = 0;
    std::shared_ptr<const TransactionTable> table;
  };
  thread_local Taken taken;
  // The stamp is stored after its table, so the table loaded is at least as new.
  const std::uint64_t stamp = transactionsStamp.load(std::memory_order_acquire);
  if (taken.stamp != stamp) {
    taken.table = transactions.load();
    taken.stamp = stamp;
  }
  return *taken.table;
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

void Server::Impl::runWork(Terminal& t, Work work) {
  const std::string& termid = t.id;
  std::shared_ptr<TerminalDevice> device;
  std::uint64_t session = 0;
  std::optional<Conversation> conversation;
  bool printer = false;
  if (work.encoded.decode) work.attention = std::exchange(work.encoded, {}).decoded();
  {
    std::lock_guard lock(t.mutex);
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
  finish(t, session, std::move(outcome));
}

void Server::Impl::finish(Terminal& t, std::uint64_t session, cics::TaskOutcome outcome) {
  if (outcome.end == cics::TaskOutcome::End::Abend)
    log("terminal " + t.id + ": " + outcome.abendMessage);
  {
    std::lock_guard lock(t.mutex);
    // A conversation belongs to the connection it was started on.
    if (outcome.end == cics::TaskOutcome::End::Continue && t.session == session && t.device)
      t.conversation = Conversation{std::move(outcome.nextTransid), std::move(outcome.nextCommarea)};
  }
  enqueueStarts(outcome.starts);
}

void Server::Impl::enqueueStarts(std::vector<cics::StartRequest>& starts) {
  for (cics::StartRequest& start : starts) {
    const std::shared_ptr<Terminal> target = findOrAdd(start.termid);
    std::lock_guard lock(target->mutex);
    enqueue(target, Work{std::nullopt, std::move(start), 0, {}});
  }
}

// ---- Server ----

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  for (const auto& [transid, program] : kSystemTransactions) defineTransaction(transid, program);
  defineTerminal(kPrinterTerminal, true);
  impl_->findOrAdd("")->defined = true;  // terminal-less STARTs queue here, for good
  impl_->watcher = std::thread([impl = impl_.get()] { impl->watchQueue(); });
}

Server::~Server() {
  std::unique_lock lock(impl_->poolMutex);
  impl_->stopping = true;
  for (const auto& sleeper : impl_->sleepers) sleeper->wake.notify_one();
  impl_->sleepers.clear();
  impl_->queueWatch.notify_all();
  ++impl_->idleWaiters;
  impl_->idle.wait(lock, [this] { return impl_->workers == 0; });
  lock.unlock();
  impl_->watcher.join();
  for (std::thread& worker : impl_->ended) worker.join();
}

bool Server::defineTransaction(std::string_view transid, std::string_view program) {
  if (!validResourceName(transid, 4) || !validResourceName(program, 8)) return false;
  std::lock_guard lock(impl_->definitionMutex);
  auto table = std::make_shared<TransactionTable>(*impl_->transactions.load());
  (*table)[trimmed(transid)] = trimmed(program);
  impl_->transactions.store(std::move(table));
  impl_->transactionsStamp.store(nextTableStamp.fetch_add(1), std::memory_order_release);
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
  const std::shared_ptr<Terminal> t = impl_->findOrAdd(trimmed(termid));
  std::lock_guard lock(t->mutex);
  t->defined = true;
  t->printer = printer;
  return true;
}

bool Server::removeTerminal(std::string_view termid) {
  std::unique_lock table(impl_->tableMutex);
  auto it = impl_->terminals.find(trimmed(termid));
  if (it == impl_->terminals.end() || it->first.empty()) return true;
  const std::shared_ptr<Terminal> keep = it->second;  // its lock is held past the erase
  std::lock_guard lock(keep->mutex);
  if (keep->device || keep->scheduled) return false;
  impl_->terminals.erase(it);
  return true;
}

std::string Server::connectTerminal(std::string_view requestedId, std::shared_ptr<TerminalDevice> device) {
  std::unique_lock table(impl_->tableMutex);
  std::string id = trimmed(requestedId);
  std::shared_ptr<Terminal>* entry = nullptr;
  if (validResourceName(id, 4)) {
    entry = &impl_->terminals[id];
    if (!*entry) *entry = std::make_shared<Terminal>(id);
  }
  std::unique_lock<std::mutex> lock;
  if (entry) lock = std::unique_lock((*entry)->mutex);
  if (!entry || Impl::taken(**entry)) {
    if (lock) lock.unlock();
    id = impl_->freeGeneratedId();
    if (id.empty()) {
      impl_->log("no terminal id free for another terminal");
      return {};
    }
    entry = &impl_->terminals[id];
    *entry = std::make_shared<Terminal>(id);
    lock = std::unique_lock((*entry)->mutex);
  }
  Terminal& t = **entry;
  // A printer session prints (and spools) under whatever id it gets.
  t.printerSession = device && device->isPrinter();
  t.device = std::move(device);
  t.session = ++impl_->sessions;
  t.conversation.reset();
  impl_->log("terminal " + id + " connected");
  return id;
}

void Server::attention(std::string_view termid, const bms::Inbound& input) { attention(termid, bms::Inbound(input)); }

void Server::attention(std::string_view termid, bms::Inbound&& input) {
  const std::shared_ptr<Terminal> t = impl_->find(trimmed(termid));
  if (!t) return;
  std::lock_guard lock(t->mutex);
  if (!t->device) return;
  impl_->enqueue(t, Work{std::move(input), {}, t->session, {}});
}

void Server::attention(std::string_view termid, bms::EncodedInbound&& input) {
  const std::shared_ptr<Terminal> t = impl_->find(trimmed(termid));
  if (!t) return;
  std::lock_guard lock(t->mutex);
  if (!t->device) return;
  impl_->enqueue(t, Work{std::nullopt, {}, t->session, std::move(input)});
}

void Server::disconnect(std::string_view termid) {
  std::unique_lock table(impl_->tableMutex);
  auto it = impl_->terminals.find(trimmed(termid));
  if (it == impl_->terminals.end() || it->first.empty()) return;
  const std::shared_ptr<Terminal> keep = it->second;
  Terminal& t = *keep;
  std::lock_guard lock(t.mutex);
  if (!t.device) return;
  t.device.reset();
  t.printerSession = false;
  t.conversation.reset();
  t.session = ++impl_->sessions;
  t.queuesOwed = true;
  std::erase_if(t.work, [](const Work& w) { return w.isAttention(); });
  impl_->log("terminal " + t.id + " disconnected");
  if (!t.scheduled) impl_->release(t);  // else the last task's end releases it
}

void Server::waitUntilIdle() {
  std::unique_lock lock(impl_->poolMutex);
  ++impl_->idleWaiters;
  impl_->idle.wait(lock, [this] { return impl_->scheduledTerminals == 0; });
  --impl_->idleWaiters;
}

void Server::waitUntilIdle(std::string_view termid) {
  const std::shared_ptr<Terminal> t = impl_->find(trimmed(termid));
  if (!t) return;
  std::unique_lock lock(impl_->poolMutex);
  ++impl_->idleWaiters;
  impl_->idle.wait(lock, [&] { return !t->scheduled; });
  --impl_->idleWaiters;
}

ExternalCallResult Server::runExternalCall(std::string_view program, std::span<char> commarea,
                                           cics::FileCommands& unitOfWork) {
  const std::string name = trimmed(program);
  if (commarea.size() > 32767) return {ExternalCallResult::Status::LengErr, {}, {}};
  if (!impl_->findProgram(name)) return {ExternalCallResult::Status::PgmIdErr, {}, {}};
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
    return {ExternalCallResult::Status::Abended, outcome.abendCode, {}};
  }
  return {ExternalCallResult::Status::Normal, {}, std::move(outcome.starts)};
}

void Server::queueStarts(std::vector<cics::StartRequest> starts) { impl_->enqueueStarts(starts); }

cics::TempStorage& Server::tempStorage() { return impl_->queues; }
const ServerOptions& Server::options() const { return impl_->options; }

}  // namespace server
