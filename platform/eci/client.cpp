/*
 * Carries a caller's parameter block and COMMAREA to a server over a Unix domain stream socket and
 * copies the answer back into both. A COMMAREA must first be registered with setCommarea, which
 * puts a 16-bit handle into the block; externalCall turns the handle back into memory. The block's
 * interface data names the connection by slot and generation, so the calls of an extended unit of
 * work stay on one connection until an ending call or a failure closes it. Both tables are shared
 * by the whole process.
 */
#include "eci/client.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bytes/layout.h"
#include "eci/wire.h"
#include "formats/eci_block.h"

namespace eci {
namespace {

using Block = formats::EciParameterBlock;
namespace rc = formats::EciReturn;
namespace mode = formats::EciExtendMode;

// What the client keeps in the block's interface data: which of its connections carries
// the caller's unit of work. Zeros: none yet.
struct InterfaceData {
  static constexpr bytes::Field kConnectionSlot{"connectionSlot", 0, 2, bytes::Rep::Native16};
  static constexpr bytes::Field kConnectionGeneration{"connectionGeneration", 2, 2,
                                                      bytes::Rep::Native16};
  static constexpr bytes::Field kRest{"rest", 4, 14, bytes::Rep::Raw};
};

// COMMAREAs by handle: selector word = slot + 1, offset word 0.
class CommareaTable {
 public:
  // An area starting at a known address gets its old handle with the new size, so registering one
  // buffer repeatedly does not grow the table. Only the span is kept: the caller's memory must
  // still exist when a call uses the handle.
  std::uint16_t handleFor(std::span<char> area) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < areas_.size(); ++i)
      if (areas_[i].data() == area.data()) {
        areas_[i] = area;
        return static_cast<std::uint16_t>(i + 1);
      }
    // Handles are index + 1 in 16 bits, so 65535 entries are the limit; 0 reports a full table.
    if (areas_.size() >= 0xFFFF) return 0;
    areas_.push_back(area);
    return static_cast<std::uint16_t>(areas_.size());
  }
  // An unknown handle gives an empty span, which then fails externalCall's length check.
  std::span<char> resolve(std::uint16_t handle) {
    std::lock_guard lock(mutex_);
    if (handle == 0 || handle > areas_.size()) return {};
    return areas_[handle - 1u];
  }

 private:
  std::mutex mutex_;
  std::vector<std::span<char>> areas_;
};

CommareaTable& commareas() {
  static CommareaTable table;
  return table;
}

// Owns the socket, which closes with the last shared pointer. A call still holding the connection
// keeps the descriptor open after the table has dropped it.
struct Connection {
  int fd = -1;
  std::uint16_t generation = 0;
  // Held for a whole exchange, so two calls cannot mix their bytes on one stream.
  std::mutex inUse;
  ~Connection() {
    if (fd >= 0) ::close(fd);
  }
};

class ConnectionTable {
 public:
  // A new connection to the server, and its slot and generation; nullptr when none answers.
  std::shared_ptr<Connection> open(std::uint16_t& slot) {
    // Connecting happens before the lock is taken, so a slow connect does not hold up calls on
    // other connections.
    const int fd = connectToServer();
    if (fd < 0) return nullptr;
    std::lock_guard lock(mutex_);
    std::size_t i = 0;
    while (i < slots_.size() && slots_[i]) ++i;
    if (i == slots_.size()) {
      if (slots_.size() >= 0xFFFF) {
        ::close(fd);
        return nullptr;
      }
      slots_.emplace_back();
    }
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    // Each open takes a new number, skipping 0 on wrap-around. Slots are reused: a block that
    // remembers slot 1, generation 5 no longer matches once slot 1 holds generation 6.
    connection->generation = ++generation_ == 0 ? ++generation_ : generation_;
    slots_[i] = connection;
    slot = static_cast<std::uint16_t>(i + 1);
    return connection;
  }
  std::shared_ptr<Connection> find(std::uint16_t slot, std::uint16_t generation) {
    std::lock_guard lock(mutex_);
    if (slot == 0 || slot > slots_.size() || !slots_[slot - 1u]) return nullptr;
    auto connection = slots_[slot - 1u];
    return connection->generation == generation ? connection : nullptr;
  }
  void close(std::uint16_t slot) {
    std::lock_guard lock(mutex_);
    if (slot != 0 && slot <= slots_.size()) slots_[slot - 1u].reset();
  }

 private:
  static int connectToServer() {
    const std::string path = serverSocket().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, hence >= and not >.
    if (path.size() >= sizeof(address.sun_path)) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  std::mutex mutex_;
  std::vector<std::shared_ptr<Connection>> slots_;
  std::uint16_t generation_ = 0;
};

ConnectionTable& connections() {
  static ConnectionTable table;
  return table;
}

void setReceiveTimeout(int fd, int seconds) {
  timeval limit{};
  limit.tv_sec = seconds;  // 0: wait as long as the program runs
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
}

// One exchange on an open connection. Returns the call's return code.
std::int16_t exchange(Connection& connection, const bytes::Area& block, std::span<char> commarea,
                      int timeoutSeconds) {
  std::vector<char> request(wire::RequestHeader::kLength);
  const bytes::Area header(request);
  header.setText(wire::RequestHeader::kMagic, wire::kRequestMagic);
  std::memcpy(header.raw(wire::RequestHeader::kBlock).data(), block.bytes().data(), Block::kLength);
  request.insert(request.end(), commarea.begin(), commarea.end());
  if (!wire::sendAll(connection.fd, request)) return rc::kServerDied;

  // Set for every exchange, because the connection may still carry the limit of an earlier call.
  setReceiveTimeout(connection.fd, timeoutSeconds);
  std::vector<char> response(wire::ResponseHeader::kLength);
  if (!wire::receiveAll(connection.fd, response))
    return errno == EAGAIN || errno == EWOULDBLOCK ? rc::kResponseTimeout : rc::kServerDied;
  const bytes::Area answer(response);
  if (answer.text(wire::ResponseHeader::kMagic) != wire::kResponseMagic) return rc::kSystemError;
  // The answer carries as many COMMAREA bytes as were sent. They are received aside, so a failure
  // partway leaves the caller's block and area untouched.
  std::vector<char> returned(commarea.size());
  if (!wire::receiveAll(connection.fd, returned)) return rc::kServerDied;

  // The caller's own COMMAREA handle stays; everything else is as the server left it.
  const auto address = block.raw(Block::kCommareaAddress);
  // address is a view into the block, which the next copy overwrites, so its bytes have to be
  // saved first.
  std::vector<char> keptAddress(address.begin(), address.end());
  std::memcpy(block.bytes().data(), answer.raw(wire::ResponseHeader::kBlock).data(), Block::kLength);
  std::memcpy(address.data(), keptAddress.data(), keptAddress.size());
  std::memcpy(commarea.data(), returned.data(), returned.size());
  return static_cast<std::int16_t>(*answer.number(wire::ResponseHeader::kReturnCode));
}

}  // namespace

// Returns false, with the block unchanged, when the block is too short, the area is too long or no
// handle is left.
bool setCommarea(std::span<char> block, std::span<char> commarea) {
  if (block.size() < static_cast<std::size_t>(Block::kLength) ||
      commarea.size() > static_cast<std::size_t>(wire::kMaxCommareaLength))
    return false;
  const std::uint16_t handle = commareas().handleFor(commarea);
  if (handle == 0) return false;
  const bytes::Area area(block);
  area.setNumber(Block::kCommareaOffset, 0);
  area.setNumber(Block::kCommareaSelector, static_cast<std::int16_t>(handle));
  area.setNumber(Block::kCommareaLength, static_cast<std::int64_t>(commarea.size()));
  return true;
}

// The block is checked before any connection is opened, so an invalid one never reaches the
// server. Only extended mode keeps the connection for a further call.
std::int16_t externalCall(std::span<char> blockBytes) {
  if (blockBytes.size() < static_cast<std::size_t>(Block::kLength)) return rc::kInvalidDataLength;
  const bytes::Area block(blockBytes.first(static_cast<std::size_t>(Block::kLength)));
  if (*block.number(Block::kCallType) != 0) return rc::kInvalidCallType;
  const auto extendMode = *block.number(Block::kExtendMode);
  if (extendMode != mode::kEnd && extendMode != mode::kExtended && extendMode != mode::kBackout)
    return rc::kInvalidExtendMode;
  // A unit of work that was never opened has nothing to back out.
  const bool ending = extendMode != mode::kExtended;

  // The COMMAREA must be one the caller registered, at least as long as the block says.
  const auto length = *block.number(Block::kCommareaLength);
  std::span<char> commarea;
  if (length < 0) return rc::kInvalidDataLength;
  if (length > 0) {
    // The selector is a signed field: handle 40000 is stored as -25536, and the cast restores it.
    const auto handle = static_cast<std::uint16_t>(*block.number(Block::kCommareaSelector));
    commarea = commareas().resolve(handle);
    if (*block.number(Block::kCommareaOffset) != 0 ||
        commarea.size() < static_cast<std::size_t>(length))
      return rc::kInvalidDataLength;
    // Only the declared part travels: with 40 in the block, a registered area of 100 bytes sends
    // and receives its first 40.
    commarea = commarea.first(static_cast<std::size_t>(length));
  }

  const bytes::Area interfaceData(block.raw(Block::kInterfaceData));
  auto slot = static_cast<std::uint16_t>(*interfaceData.number(InterfaceData::kConnectionSlot));
  std::shared_ptr<Connection> connection;
  if (slot == 0 && extendMode == mode::kBackout) return rc::kOk;
  if (slot == 0) {
    // The slot stays in a local variable for now. If this first exchange fails, the block still
    // says 0 and the next call opens a new connection.
    connection = connections().open(slot);
    if (!connection) return rc::kNoServer;
    interfaceData.fill(InterfaceData::kRest, '\0');
  } else {
    const auto generation =
        static_cast<std::uint16_t>(*interfaceData.number(InterfaceData::kConnectionGeneration));
    // The unit of work this block belongs to is gone with its connection.
    connection = connections().find(slot, generation);
    if (!connection) return rc::kServerDied;
  }
  // A second call on a busy connection is turned away at once instead of waiting for the first to
  // finish.
  std::unique_lock busy(connection->inUse, std::try_to_lock);
  if (!busy.owns_lock()) return rc::kAlreadyActive;

  const int timeout = static_cast<int>(*block.number(Block::kTimeout));
  const std::int16_t result = exchange(*connection, block, commarea, timeout < 0 ? 0 : timeout);
  // After any of these the stream cannot be used again: a late answer could be read as the reply
  // to the next call.
  const bool lost = result == rc::kServerDied || result == rc::kResponseTimeout ||
                    result == rc::kSystemError;
  if (lost || ending) {
    // Unlocked before the table lets go; the local pointer keeps the connection alive until this
    // function returns.
    busy.unlock();
    connections().close(slot);
  }
  // The exchange replaced the interface data with the server's copy, so slot and generation are
  // written again: zeros after an ending call, the current pair otherwise. After a loss the block
  // is left alone, and an old slot in it then gets kServerDied on the next call.
  if (ending && !lost) {
    interfaceData.fill(InterfaceData::kConnectionSlot, '\0');
    interfaceData.fill(InterfaceData::kConnectionGeneration, '\0');
  } else if (!lost) {
    interfaceData.setNumber(InterfaceData::kConnectionSlot, static_cast<std::int16_t>(slot));
    interfaceData.setNumber(InterfaceData::kConnectionGeneration,
                            static_cast<std::int16_t>(connection->generation));
  }
  return result;
}

// A full socket path wins over a work directory, and a variable set to an empty string counts as
// unset. The last choice is relative, so it depends on the current directory of the process.
std::filesystem::path serverSocket() {
  if (const char* socket = std::getenv("RECLENS_ECI_SOCKET"); socket && *socket) return socket;
  if (const char* work = std::getenv("RECLENS_WORK_DIR"); work && *work)
    return std::filesystem::path(work) / wire::kSocketName;
  return std::filesystem::path("reclens-work") / wire::kSocketName;
}

}  // namespace eci
