#include "pedigree_serve/connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pedigree_serve {
namespace {

using Clock = std::chrono::steady_clock;

// Waits up to `wait` for `events` on `sock`; true when they came (or the
// connection ended, which the next call then finds).
bool ready(int sock, short events, Milliseconds wait) {
  pollfd entry{sock, events, 0};
  const int timeout = static_cast<int>(std::max<long long>(0, wait.count()));
  int n;
  while ((n = ::poll(&entry, 1, timeout)) < 0 && errno == EINTR) {
  }
  return n > 0;
}

void addressOf(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int got =
      peer
          ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
          : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  ip.clear();
  port = 0;
  if (got != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* in = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
    port = ntohs(in->sin6_port);
  }
  ip = text;
}

// The library's view of the connection: reads stop at the request's
// deadline, writes wait for room a bounded time.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(int sock, const ConnectionLimits& limits)
      : sock_(sock), limits_(limits) {}

  void beginRequest() { deadline_ = Clock::now() + limits_.request; }
  // True once a read was refused because the request was overdue: the
  // library then answers 400, and the connection must end there.
  bool overdue() const { return overdue_; }
  // Bytes of a request that came with the one before.
  bool buffered() const { return taken_ < filled_; }

  bool is_readable() const override {
    return buffered() || (inTime() && ready(sock_, POLLIN, readWait()));
  }
  bool is_writable() const override {
    return ready(sock_, POLLOUT, limits_.write);
  }
  // The library reads a byte at a time; the bytes come from a buffer that
  // is filled a piece at a time.
  ssize_t read(char* ptr, size_t size) override {
    if (!buffered()) {
      if (!inTime() || !ready(sock_, POLLIN, readWait())) {
        inTime();  // a wait cut short by the deadline makes it overdue
        return -1;
      }
      ssize_t n;
      while ((n = ::recv(sock_, buffer_, sizeof buffer_, 0)) < 0 &&
             errno == EINTR) {
      }
      if (n <= 0) return n;
      taken_ = 0;
      filled_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, filled_ - taken_);
    std::memcpy(ptr, buffer_ + taken_, n);
    taken_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!ready(sock_, POLLOUT, limits_.write)) return -1;
    ssize_t n;
    while ((n = ::send(sock_, ptr, size, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return n;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    addressOf(sock_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    addressOf(sock_, false, ip, port);
  }
  socket_t socket() const override { return sock_; }

 private:
  bool inTime() const {
    overdue_ = overdue_ || Clock::now() >= deadline_;
    return !overdue_;
  }
  // The wait for the next bytes, cut short by the request's deadline.
  Milliseconds readWait() const {
    const auto left = std::chrono::ceil<Milliseconds>(deadline_ - Clock::now());
    return std::min(limits_.read, std::max(left, Milliseconds(0)));
  }

  const int sock_;
  const ConnectionLimits limits_;
  Clock::time_point deadline_ = Clock::now();
  mutable bool overdue_ = false;
  char buffer_[4096];
  size_t taken_ = 0;
  size_t filled_ = 0;
};

// Waits for the next request, in short steps so that a stopping server is
// seen; false when none came in time. (A connection is not closed here for
// a crowded server: the client may be sending its next request already.)
bool nextRequest(int sock, Milliseconds wait, const ServerState& server) {
  constexpr Milliseconds kStep(100);
  const auto end = Clock::now() + wait;
  while (!server.stopping()) {
    const auto left =
        std::chrono::duration_cast<Milliseconds>(end - Clock::now());
    if (left <= Milliseconds(0)) return false;
    if (ready(sock, POLLIN, std::min(left, kStep))) return true;
  }
  return false;
}

}  // namespace

bool serveConnection(int sock, const ConnectionLimits& limits,
                     const ServerState& server,
                     const RequestProcessor& process) {
  const int yes = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  DeadlineStream stream(sock, limits);
  bool served = false;
  for (int left = limits.requests;
       left > 0 &&
       (stream.buffered() || nextRequest(sock, limits.keepAlive, server));
       --left) {
    stream.beginRequest();
    bool closed = false;
    served = process(stream, left == 1 || server.crowded(), closed);
    if (!served || closed || stream.overdue()) break;
  }
  return served;
}

}  // namespace pedigree_serve
