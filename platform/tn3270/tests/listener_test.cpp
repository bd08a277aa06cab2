// The listener against a real s3270, with a stand-in server that echoes every attention
// key back onto the screen.
#include "tn3270/listener.h"
#include "tn3270/print_page.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bms/geometry.h"
#include "cics/eib.h"
#include "s3270.h"

namespace tn3270 {
namespace {

using testing::S3270;

// Test threads query this host while the listener calls it from elsewhere, so mutex_ guards all
// the containers and the id counter; the accessors return copies that stay valid after the lock is
// released.
class EchoHost : public TerminalHost {
 public:
  // Returns the id the terminal gets, or an empty string to refuse it when the id is taken.
  // Terminals that ask for no name get T100, T101 and so on; the counter moves only for these.
  std::string connect(const std::string& requestedId,
                      std::shared_ptr<server::TerminalDevice> device) override {
    std::lock_guard lock(mutex_);
    std::string id = requestedId;
    if (id.empty()) id = "T" + std::to_string(100 + next_++);
    if (terminals_.count(id)) return {};
    // Must come before the next line, which moves the device away.
    printerAtConnect_[id] = device->isPrinter();
    terminals_[id] = std::move(device);
    return id;
  }
  // The input is recorded before the echo goes out, so a test whose key call has returned can
  // already read it with lastInput. The id must be connected, since at() throws otherwise.
  void attention(const std::string& id, const bms::Inbound& input) override {
    std::shared_ptr<server::TerminalDevice> device;
    {
      std::lock_guard lock(mutex_);
      inputs_.push_back({id, input});
      // Copies the pointer so that send runs without the lock; a send that led back into
      // disconnect or log would otherwise deadlock, and the copy keeps the device alive meanwhile.
      device = terminals_.at(id);
    }
    changed_.notify_all();
    if (id != kSilent) device->send(echo(input));
  }
  // A terminal whose keys this host never answers.
  static constexpr const char* kSilent = "MUTE";
  int inputsOf(const std::string& id) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(inputs_.begin(), inputs_.end(),
                                          [&](const auto& i) { return i.first == id; }));
  }
  void disconnect(const std::string& id) override {
    {
      // Both changes happen under one lock, so once waitDisconnected returns the id is also gone
      // from ids().
      std::lock_guard lock(mutex_);
      terminals_.erase(id);
      disconnected_.push_back(id);
    }
    changed_.notify_all();
  }

  // Null when the id is not connected, which lets tests poll for a terminal to appear. The pointer
  // returned stays usable after a disconnect.
  std::shared_ptr<server::TerminalDevice> device(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto it = terminals_.find(id);
    return it == terminals_.end() ? nullptr : it->second;
  }
  // What the device said it was when it connected (the server asks then).
  bool printerAtConnect(const std::string& id) {
    // The entry outlives the disconnect; an id that never connected reads as false.
    std::lock_guard lock(mutex_);
    return printerAtConnect_[id];
  }
  // The ids come out in sorted order, as the map keeps them.
  std::vector<std::string> ids() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    for (auto& [id, device] : terminals_) ids.push_back(id);
    return ids;
  }
  // At least one input must have arrived, since back() on an empty vector is undefined.
  std::pair<std::string, bms::Inbound> lastInput() {
    std::lock_guard lock(mutex_);
    return inputs_.back();
  }
  void log(std::string_view line) override {
    std::lock_guard lock(mutex_);
    log_.emplace_back(line);
  }
  std::vector<std::string> logged() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // Disconnected ids are kept for the life of the host, so a disconnect that came before this call
  // counts too. False means ten seconds passed without one.
  bool waitDisconnected(const std::string& id) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      return std::find(disconnected_.begin(), disconnected_.end(), id) != disconnected_.end();
    });
  }

  // Position 10 * 80 + 10 = 810, where the next typed text starts and the cursor rests after an
  // echo.
  static constexpr int kInputField = bms::at(10, 10);

 private:
  // Line 0 names the key and cursor, then one line per field received; an input field on
  // line 10 takes the cursor. CLEAR leaves the screen clear and unformatted.
  static bms::Outbound echo(const bms::Inbound& input) {
    bms::Outbound write;
    write.erase = true;
    // The emulator's key calls wait for an unlocked keyboard, so without this each would run into
    // its timeout.
    write.freekb = true;
    if (input.aid == cics::aid::kClear) return write;
    char head[40];
    std::snprintf(head, sizeof head, "AID %02X CURSOR %d", input.aid, input.cursor);
    // The attribute byte takes column 0 and shows as a blank, which is why the tests expect a
    // leading space, as in " AID 7D CURSOR 4".
    write.fields.push_back({0, '-', head});
    int row = 1;
    for (const bms::InField& f : input.fields)
      write.fields.push_back({bms::at(row++, 0), '-', std::to_string(f.position) + ":" + f.data});
    // The attribute sits just before the input field, and a protected one at 830 ends it, leaving
    // the 20 positions 810 to 829 for typing.
    write.fields.push_back({kInputField - 1, ' ', ""});
    write.fields.push_back({kInputField + 20, '-', ""});
    write.cursor = kInputField;
    return write;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::shared_ptr<server::TerminalDevice>> terminals_;
  std::map<std::string, bool> printerAtConnect_;
  std::vector<std::pair<std::string, bms::Inbound>> inputs_;
  std::vector<std::string> disconnected_;
  std::vector<std::string> log_;
  int next_ = 0;
};

// The host is declared first, so it is destroyed after the listener that refers to it. Port 0 lets
// the kernel pick a free port, which the tests read from listener.port(). Each test gets a fresh
// fixture, so generated ids start at T100 again.
struct ListenerTest : ::testing::Test {
  EchoHost host;
  Listener listener{host, {"127.0.0.1", 0}};
  void SetUp() override { listener.start(); }
};

// For an all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole string is
// erased.
std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST_F(ListenerTest, DisplayConversation) {
  S3270 terminal;
  ASSERT_TRUE(terminal.connect(listener.port(), "TRM1"));
  EXPECT_EQ(host.ids(), std::vector<std::string>{"TRM1"});
  EXPECT_EQ(trimmed(terminal.line(0)), "");

  // A transaction id on the clear screen arrives as one field at position 0.
  ASSERT_TRUE(terminal.type("RL01"));
  ASSERT_TRUE(terminal.enter());
  EXPECT_EQ(host.lastInput().second.fields.size(), 1u);
  EXPECT_EQ(trimmed(terminal.line(0)), " AID 7D CURSOR 4");
  EXPECT_EQ(trimmed(terminal.line(1)), " 0:RL01");
  EXPECT_EQ(terminal.cursor(), EchoHost::kInputField);

  // Typing 17 characters from 810 leaves the cursor at 827, while the field is reported at 810,
  // its first data position.
  ASSERT_TRUE(terminal.type("Hello, World! $#@"));
  ASSERT_TRUE(terminal.enter());
  EXPECT_EQ(trimmed(terminal.line(0)), " AID 7D CURSOR 827");
  EXPECT_EQ(trimmed(terminal.line(1)), " 810:Hello, World! $#@");

  ASSERT_TRUE(terminal.pf(3));
  EXPECT_EQ(trimmed(terminal.line(0)), " AID F3 CURSOR 810");
  EXPECT_EQ(trimmed(terminal.line(1)), "");
  ASSERT_TRUE(terminal.pf(24));
  EXPECT_EQ(host.lastInput().second.aid, cics::aid::kPf24);
  ASSERT_TRUE(terminal.pa(1));
  EXPECT_EQ(host.lastInput().second.aid, cics::aid::kPa1);
  EXPECT_TRUE(host.lastInput().second.fields.empty());
  ASSERT_TRUE(terminal.clear());
  EXPECT_EQ(host.lastInput().second.aid, cics::aid::kClear);
  EXPECT_EQ(trimmed(terminal.line(0)), "");
}

TEST_F(ListenerTest, DeviceNames) {
  S3270 first, second, third, fourth;
  ASSERT_TRUE(first.connect(listener.port(), "TRM1"));
  // A name in use, or one that cannot be a terminal id, is refused.
  second.connect(listener.port(), "TRM1");
  // The result of connect is ignored above because failure is expected; what counts is that no
  // connection remains.
  EXPECT_FALSE(second.connected());
  third.connect(listener.port(), "TOOLONG");
  EXPECT_FALSE(third.connected());
  // Without a name, or without TN3270E, a generated id.
  ASSERT_TRUE(fourth.connect(listener.port()));
  S3270 traditional;
  // The N: prefix makes s3270 connect without TN3270E, so no device name can be asked for. This
  // bypasses the connect helper, hence the explicit wait for the keyboard before typing.
  ASSERT_TRUE(traditional.run("Connect(N:127.0.0.1:" + std::to_string(listener.port()) + ")").ok);
  ASSERT_TRUE(traditional.run("Wait(10,Unlock)").ok);
  ASSERT_TRUE(traditional.type("ABC"));
  ASSERT_TRUE(traditional.enter());
  EXPECT_EQ(trimmed(traditional.line(1)), " 0:ABC");
  auto ids = host.ids();
  std::sort(ids.begin(), ids.end());
  // The refused attempts left no terminal behind and used up no generated number.
  EXPECT_EQ(ids, (std::vector<std::string>{"T100", "T101", "TRM1"}));
}

TEST_F(ListenerTest, ADisconnectEndsOnlyThatTerminal) {
  S3270 staying;
  ASSERT_TRUE(staying.connect(listener.port(), "STAY"));
  {
    S3270 leaving;
    ASSERT_TRUE(leaving.connect(listener.port(), "GONE"));
  }
  // The emulator ended with the scope above, but the server notices in its own time, so the ids
  // are read only after this wait.
  EXPECT_TRUE(host.waitDisconnected("GONE"));
  EXPECT_EQ(host.ids(), std::vector<std::string>{"STAY"});
  ASSERT_TRUE(staying.type("X"));
  ASSERT_TRUE(staying.enter());
  EXPECT_EQ(trimmed(staying.line(1)), " 0:X");
}

int rawConnection(int port) { return testing::loopbackConnection(port); }

TEST_F(ListenerTest, KeysWaitForTheAnswerToTheLastOne) {
  const int s = rawConnection(listener.port());
  ASSERT_GE(s, 0);
  // The client's half of a TN3270E negotiation, sent in one go without reading the replies: WILL
  // TN3270E, a device type request for IBM-3278-2 under the name MUTE, and a request for no
  // functions. MUTE is the id the host never answers.
  std::string bytes = "\xFF\xFB\x28\xFF\xFA\x28\x02\x07IBM-3278-2\x01MUTE\xFF\xF0"
                      "\xFF\xFA\x28\x03\x07\xFF\xF0";
  // Each record is a five-byte zero header, the Enter key, a cursor address of 0 and IAC EOR. The
  // length of 10 is explicit because the literal starts with nulls.
  for (int i = 0; i < 1000; ++i) bytes += std::string("\0\0\0\0\0\x7D\x40\x40\xFF\xEF", 10);
  ASSERT_EQ(send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  for (int i = 0; i < 100 && host.inputsOf("MUTE") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the rest of the flood
  // Only the first of the 1000 keys may reach the host, as its answer never comes. The user below
  // shows that other terminals are still served.
  EXPECT_EQ(host.inputsOf("MUTE"), 1);
  S3270 user;
  ASSERT_TRUE(user.connect(listener.port(), "USER"));
  ASSERT_TRUE(user.enter());
  close(s);
}

// A display that reads nothing while screens keep coming (a terminal that hangs, a peer
// that never reads) is disconnected, and the log says why.
TEST_F(ListenerTest, AClientThatTakesNoOutputIsDisconnectedAndLogged) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int small = 4096;  // set before connecting, so that the kernel holds little for it
  setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(listener.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string bytes = "\xFF\xFB\x28\xFF\xFA\x28\x02\x07IBM-3278-2\x01SLOW\xFF\xF0"
                            "\xFF\xFA\x28\x03\x07\xFF\xF0";
  ASSERT_EQ(send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  std::shared_ptr<server::TerminalDevice> slow;
  // Negotiation runs on the server's side, so this polls for up to a second until the terminal is
  // registered.
  for (int i = 0; i < 100 && !(slow = host.device("SLOW")); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(slow);
  bms::Outbound screen;
  screen.erase = true;
  // One row less than the screen, 1840 characters, so 12 MiB takes about 6800 sends unless the
  // disconnect ends the loop earlier.
  const std::size_t screenBytes = bms::kScreenSize - 80;
  screen.text = std::string(screenBytes, 'X');
  // More than the kernel's buffers on both ends hold, and than the session keeps.
  for (std::size_t sent = 0; sent < 12 * 1024 * 1024 && host.device("SLOW"); sent += screenBytes) slow->send(screen);
  EXPECT_TRUE(host.waitDisconnected("SLOW"));
  // Read only after the disconnect was seen, so the test also needs the reason to be logged before
  // the host is told.
  const std::vector<std::string> log = host.logged();
  EXPECT_NE(std::find(log.begin(), log.end(), "terminal SLOW: more than 256 KiB of output not taken by the client: disconnected"),
            log.end());
  close(s);
}

TEST_F(ListenerTest, HostileClientsDisturbNoOneElse) {
  S3270 user;
  ASSERT_TRUE(user.connect(listener.port(), "USER"));

  // The fixed seed sends the same garbage on every run.
  std::mt19937 random(42);
  std::vector<int> clients;
  // Garbage from the first byte; garbage after a good start; a record cut off; a flood
  // of one endless record; a sub-negotiation that never ends.
  const std::string willExtended = "\xFF\xFB\x28";
  // Three of the clients ask for the same name, HOST, so one that comes while another still holds
  // it is refused by the host.
  const std::string deviceRequest =
      "\xFF\xFA\x28\x02\x07IBM-3278-2\x01HOST\xFF\xF0\xFF\xFA\x28\x03\x07\xFF\xF0";
  for (int kind = 0; kind < 5; ++kind) {
    const int s = rawConnection(listener.port());
    ASSERT_GE(s, 0);
    std::string bytes;
    if (kind == 0 || kind == 1) {
      if (kind == 1) bytes = willExtended + deviceRequest;
      for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<char>(random()));
    } else if (kind == 2) {
      bytes = willExtended + deviceRequest + std::string("\0\0\0\0\0\x7D\x40", 7);
    } else if (kind == 3) {
      bytes = willExtended + deviceRequest + std::string(1 << 20, '\x7D');
    } else {
      bytes = "\xFF\xFA\x28" + std::string(1 << 16, 'x');
    }
    // The server may drop the connection while data is still being sent, so a short or failed send
    // is fine here; MSG_NOSIGNAL keeps that from killing the test with SIGPIPE.
    [[maybe_unused]] auto n = send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    clients.push_back(s);
  }
  // The five connections are still open at this point, so the user has to be served alongside
  // them.
  ASSERT_TRUE(user.type("STILL"));
  ASSERT_TRUE(user.enter());
  EXPECT_EQ(trimmed(user.line(1)), " 0:STILL");
  for (int s : clients) close(s);  // and they vanish
  ASSERT_TRUE(user.pf(1));
  EXPECT_EQ(trimmed(user.line(0)), " AID F1 CURSOR 810");
  EXPECT_EQ(host.lastInput().first, "USER");
  // Their terminals and sessions go as they do: nothing lingers.
  for (int i = 0; i < 50 && (listener.sessionCount() > 1 || host.ids().size() > 1); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(host.ids(), std::vector<std::string>{"USER"});
  EXPECT_EQ(listener.sessionCount(), 1u);
}

}  // namespace
}  // namespace tn3270

namespace tn3270 {
namespace {

// A file that does not exist yet gives an empty string, so the caller can poll before the printer
// has written anything.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ListenerTest, PrinterSessionPrintsTheSpooledPages) {
  // The name has to be known as a printer before pr3287 connects with it below.
  listener.addPrinter("RPRN");
  const auto dir = std::filesystem::temp_directory_path() /
                   ("reclens-print-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto printed = dir / "printed.txt";
  // pr3287 pipes what it prints into the command; appending keeps earlier text if the command runs
  // more than once.
  testing::Process pr3287({"pr3287", "-codepage", "cp037", "-blanklines", "-command",
                           "cat >> " + printed.string(),
                           "RPRN@127.0.0.1:" + std::to_string(listener.port())});
  std::shared_ptr<server::TerminalDevice> printer;
  for (int i = 0; i < 100 && !(printer = host.device("RPRN")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(printer);
  EXPECT_TRUE(printer->isPrinter());
  EXPECT_TRUE(host.printerAtConnect("RPRN"));

  // Two pages of the print transaction's shape, after a message line.
  PrintPaper spool;
  // The expected text is built by passing the same writes through PrintPaper and spoolText, so the
  // emulator's paper must match the spool exactly, form feeds included.
  std::string spooled;
  printer->taskStarted();
  bms::Outbound message;
  message.erase = message.print = true;
  message.text = "READ F FAILED FOR 'RL05'";
  printer->send(message);
  spooled += spoolText(spool.write(message));
  for (int chunk = 0; chunk < 6; ++chunk) {
    bms::Outbound write;
    write.erase = write.print = true;
    write.rows = 22;
    write.columns = 132;
    for (int row = 0; row < 22; ++row)
      write.fields.push_back({row * 132, '-', "PAGE " + std::to_string(chunk / 3 + 1) + " LINE " +
                                                   std::to_string(chunk % 3 * 22 + row + 1) +
                                                   std::string(100, '.') + "END"});
    printer->send(write);
    spooled += spoolText(spool.write(write));
  }
  printer->taskEnded();
  spooled += spoolText(spool.finish());

  std::string got;
  // Waits up to five seconds for as many bytes as expected; the comparison after the loop then
  // shows whether they are the right ones.
  for (int i = 0; i < 100 && got.size() < spooled.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    got = fileText(printed);
  }
  EXPECT_EQ(got, spooled);
  EXPECT_NE(got.find("\f PAGE 1 LINE 66"), std::string::npos);  // the message took a line
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tn3270
