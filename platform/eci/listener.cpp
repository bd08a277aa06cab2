#include "eci/listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bytes/layout.h"
#include "eci/wire.h"
#include "formats/eci_block.h"

namespace eci {
namespace {

using Block = formats::EciParameterBlock;
namespace rc = formats::EciReturn;
namespace mode = formats::EciExtendMode;

sockaddr_un addressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(address.sun_path))
    throw std::runtime_error("external-call socket path too long: " + text);
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

bool someoneAnswers(const sockaddr_un& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answered =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return answered;
}

bool peerIsOurUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

}  // namespace

struct Listener::State {
  std::filesystem::path socketPath;
  Credentials accepted;
  ProgramRunner& runner;
  Log log;
  int listenFd = -1;
  int wakeFds[2] = {-1, -1};
  std::thread acceptor;

  struct Client {
    int fd;
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::mutex clientsMutex;
  std::list<Client> clients;

  State(std::filesystem::path path, Credentials credentials, ProgramRunner& r, Log l)
      : socketPath(std::move(path)), accepted(std::move(credentials)), runner(r), log(std::move(l)) {}

  void say(std::string_view line) const {
    if (log) log(line);
  }

  void listen() {
    const sockaddr_un address = addressOf(socketPath);
    if (std::filesystem::exists(std::filesystem::symlink_status(socketPath))) {
      if (someoneAnswers(address))
        throw std::runtime_error("another server answers external calls at " + socketPath.string());
      std::filesystem::remove(socketPath);
    }
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0) throw std::runtime_error("cannot create the external-call socket");
    if (::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(socketPath.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(listenFd, 16) != 0) {
      const std::string reason = std::strerror(errno);
      ::close(listenFd);
      throw std::runtime_error("cannot listen at " + socketPath.string() + ": " + reason);
    }
    if (::pipe2(wakeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
    acceptor = std::thread([this] { acceptLoop(); });
    say("external calls at " + socketPath.string());
  }

  void acceptLoop() {
    for (;;) {
      pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      if (!peerIsOurUser(fd)) {
        say("external call refused: the caller runs as another user");
        ::close(fd);
        continue;
      }
      std::lock_guard lock(clientsMutex);
      reapFinishedClients();
      Client& client = clients.emplace_back();
      client.fd = fd;
      client.thread = std::thread([this, &client] {
        serve(client.fd);
        client.done = true;
      });
    }
  }

  void reapFinishedClients() {
    for (auto it = clients.begin(); it != clients.end();) {
      if (it->done) {
        it->thread.join();
        ::close(it->fd);
        it = clients.erase(it);
      } else {
        ++it;
      }
    }
  }

  // One client's calls, one unit of work at a time, until it goes away.
  void serve(int fd) {
    std::unique_ptr<cics::FileCommands> unitOfWork;
    std::vector<char> header(wire::RequestHeader::kLength);
    while (wire::receiveAll(fd, header)) {
      const bytes::Area request(header);
      if (request.text(wire::RequestHeader::kMagic) != wire::kRequestMagic) break;
      std::vector<char> block(request.raw(wire::RequestHeader::kBlock).begin(),
                              request.raw(wire::RequestHeader::kBlock).end());
      const auto length = *bytes::Area(block).number(Block::kCommareaLength);
      if (length < 0) break;  // the client library never sends one
      std::vector<char> commarea(static_cast<std::size_t>(length));
      if (!wire::receiveAll(fd, commarea)) break;

      const std::int16_t result = call(block, commarea, unitOfWork);

      std::vector<char> response(wire::ResponseHeader::kLength);
      const bytes::Area answer(response);
      answer.setText(wire::ResponseHeader::kMagic, wire::kResponseMagic);
      answer.setNumber(wire::ResponseHeader::kReturnCode, result);
      std::memcpy(answer.raw(wire::ResponseHeader::kBlock).data(), block.data(), block.size());
      response.insert(response.end(), commarea.begin(), commarea.end());
      if (!wire::sendAll(fd, response)) break;
    }
    if (unitOfWork) {
      unitOfWork->backout();
      say("external-call client went away without its closing call: its unit of work is backed out");
    }
  }

  std::int16_t call(std::vector<char>& blockBytes, std::span<char> commarea,
                    std::unique_ptr<cics::FileCommands>& unitOfWork) {
    const bytes::Area block(blockBytes);
    if (!accepted.accepts(block.text(Block::kUserId), block.text(Block::kPassword))) {
      say("external call refused: user id or password not accepted");
      return rc::kNotAuthorized;
    }
    if (*block.number(Block::kCallType) != 0) return rc::kInvalidCallType;
    const auto extendMode = *block.number(Block::kExtendMode);
    if (extendMode == mode::kBackout) {
      if (unitOfWork) {
        unitOfWork->backout();
        unitOfWork.reset();
        say("external-call unit of work backed out at the client's request");
      }
      return rc::kOk;
    }
    if (extendMode != mode::kEnd && extendMode != mode::kExtended) return rc::kInvalidExtendMode;

    if (!unitOfWork) unitOfWork = runner.beginUnitOfWork();
    const std::string program(block.trimmed(Block::kProgramName));
    const std::optional<std::string> abendCode = runner.run(program, commarea, *unitOfWork);
    if (abendCode) {
      unitOfWork->backout();
      unitOfWork.reset();
      block.setText(Block::kAbendCode, *abendCode);
      say("external call of " + program + " abended " + *abendCode);
      return rc::kTransactionAbend;
    }
    if (extendMode == mode::kEnd) {
      unitOfWork->commit();
      unitOfWork.reset();
    }
    return rc::kOk;
  }

  void stop() {
    if (acceptor.joinable()) {
      const char wake = 'x';
      (void)!::write(wakeFds[1], &wake, 1);
      acceptor.join();
    }
    {
      std::lock_guard lock(clientsMutex);
      for (Client& client : clients) ::shutdown(client.fd, SHUT_RDWR);
      for (Client& client : clients) {
        client.thread.join();
        ::close(client.fd);
      }
      clients.clear();
    }
    for (int fd : {listenFd, wakeFds[0], wakeFds[1]})
      if (fd >= 0) ::close(fd);
    std::error_code ignored;
    std::filesystem::remove(socketPath, ignored);
  }
};

Listener::Listener(std::filesystem::path socketPath, Credentials accepted, ProgramRunner& runner,
                   Log log)
    : state_(std::make_unique<State>(std::move(socketPath), std::move(accepted), runner,
                                     std::move(log))) {
  state_->listen();
}

Listener::~Listener() { state_->stop(); }

const std::filesystem::path& Listener::socketPath() const { return state_->socketPath; }

}  // namespace eci
