#include "http/server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "http/socket_address.h"
#include "http/worker_pool.h"

namespace http {

Server::Server(Handler handler, std::vector<Header> common, ServerLimits limits)
    : handler_(std::move(handler)),
      common_(std::move(common)),
      limits_(limits) {}

Server::~Server() {
  if (listener_ >= 0) ::close(listener_);
}

int Server::bind(const std::string& address, int port) {
  SocketAddress where;
  if (!socketAddress(address, port, where)) {
    errno = EINVAL;
    return -1;
  }
  const int sock = ::socket(where.family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) return -1;
  // Only SO_REUSEADDR: a second server on a port in use is refused.
  const int yes = 1;
  ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (where.family() == AF_INET6)
    ::setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
  if (::bind(sock, where.get(), where.length) != 0 ||
      ::listen(sock, limits_.waiting) != 0) {
    const int error = errno;
    ::close(sock);
    errno = error;
    return -1;
  }
  where.length = sizeof where.storage;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&where.storage),
                &where.length);
  if (listener_ >= 0) ::close(listener_);
  listener_ = sock;
  return portOf(where);
}

bool Server::serve() {
  if (listener_ < 0) {
    errno = EBADF;
    return false;
  }
  WorkerPool pool(limits_.workers, limits_.waiting);
  const ServerState state{[this] { return stopping_.load(); },
                          [&pool] { return pool.crowded(); }};
  serving_ = true;
  bool failed = false;
  int error = 0;
  while (!stopping_) {
    // In short steps, so that stop() is seen.
    pollfd entry{listener_, POLLIN, 0};
    const int n = ::poll(&entry, 1, 100);
    if (n < 0 && errno != EINTR) {
      failed = true;
      error = errno;
      break;
    }
    if (n <= 0) continue;
    const int sock = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (sock < 0) {
      // Out of descriptors or a connection gone before it was taken: the
      // server goes on; a moment's pause lets descriptors come back.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS ||
          errno == ENOMEM)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    pool.add([this, sock, &state] {
      serveConnection(sock, limits_.connection, state, handler_, common_);
      ::close(sock);
    });
  }
  serving_ = false;
  // The connections being served end before what they use does.
  pool.finish();
  if (failed) errno = error;
  return !failed;
}

void Server::stop() { stopping_ = true; }

void Server::waitUntilReady() {
  for (int i = 0; i < 5000 && !serving_ && !stopping_; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace http
