#include "http/connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "http/range.h"

namespace http {
namespace {

using Clock = std::chrono::steady_clock;

// Waits up to `wait` for `events`; true when they came (or the connection
// ended, which the next call then finds).
bool ready(int sock, short events, Milliseconds wait) {
  pollfd entry{sock, events, 0};
  const int timeout = static_cast<int>(std::max<long long>(0, wait.count()));
  int n;
  while ((n = ::poll(&entry, 1, timeout)) < 0 && errno == EINTR) {
  }
  return n > 0;
}

bool sendAll(int sock, const char* data, std::size_t size, Milliseconds wait) {
  while (size > 0) {
    if (!ready(sock, POLLOUT, wait)) return false;
    const ssize_t n = ::send(sock, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads what the client sent into `pending`, at most `room` more bytes.
// The bytes read; 0 at the end of the connection, -1 when none came within
// `wait`.
ssize_t receive(int sock, std::string& pending, std::size_t room,
                Milliseconds wait) {
  if (!ready(sock, POLLIN, wait)) return -1;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(sock, buffer, std::min(room, sizeof buffer),
                     MSG_DONTWAIT)) < 0 &&
         errno == EINTR) {
  }
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
  pending.append(buffer, static_cast<std::size_t>(n));
  return n;
}

// Waits for the next request in short steps, so that a stopping server is
// seen; false when none came in time.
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

void dropLeadingLineEnds(std::string& pending) {
  size_t at = 0;
  for (;;) {
    if (pending.compare(at, 2, "\r\n") == 0) {
      at += 2;
    } else if (pending.compare(at, 1, "\n") == 0) {
      at += 1;
    } else {
      break;
    }
  }
  pending.erase(0, at);
}

// How a head came in.
struct HeadBytes {
  enum { kComplete, kGone, kOverdue, kLineTooLong, kTooLong } kind;
  std::size_t end = 0;  // of the head in `pending`
};

// Reads until `pending` holds a whole head, within the request's deadline
// and the head's bounds.
HeadBytes readHeadBytes(int sock, std::string& pending,
                        const ConnectionLimits& limits) {
  const auto deadline = Clock::now() + limits.request;
  const std::size_t most = limits.head.head + 4;  // with its empty line
  for (;;) {
    dropLeadingLineEnds(pending);
    if (const std::size_t end = headEnd(pending); end > 0)
      return {HeadBytes::kComplete, end};
    if (pending.find('\n') == std::string::npos &&
        pending.size() > limits.head.line + 1)
      return {HeadBytes::kLineTooLong};
    if (pending.size() >= most) return {HeadBytes::kTooLong};
    const auto left = std::chrono::ceil<Milliseconds>(deadline - Clock::now());
    if (left <= Milliseconds(0)) return {HeadBytes::kOverdue};
    const ssize_t n = receive(sock, pending, most - pending.size(),
                              std::min(left, limits.read));
    if (n == 0) return {HeadBytes::kGone};
    if (n < 0) return {HeadBytes::kOverdue};
  }
}

std::string headOf(const Answer& answer, std::size_t length,
                   const std::vector<Header>& common, bool close) {
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                     statusText(answer.status) + "\r\n";
  for (const Header& h : common) head += h.name + ": " + h.value + "\r\n";
  for (const Header& h : answer.headers)
    head += h.name + ": " + h.value + "\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  if (close) head += "Connection: close\r\n";
  return head + "\r\n";
}

// The bytes of the answer's body to send: the range asked for, when the
// answer is whole and one range was asked for. A range past the end turns
// the answer into a 416.
struct Slice {
  std::size_t first = 0;
  std::size_t end = 0;
};

Slice sliceOf(const Request& request, Answer& answer) {
  const std::size_t size = answer.size();
  const std::string* range = request.header("range");
  if (!range || answer.status != 200 || request.header("if-range"))
    return {0, size};
  const RangeAsked asked = rangeOf(*range, size);
  if (asked.kind == RangeAsked::kPart) {
    answer.status = 206;
    answer.headers.push_back(
        {"Content-Range", "bytes " + std::to_string(asked.first) + "-" +
                              std::to_string(asked.end - 1) + "/" +
                              std::to_string(size)});
    return {asked.first, asked.end};
  }
  if (asked.kind == RangeAsked::kUnsatisfiable) {
    answer = textAnswer(416, "The range asked for is past the end.");
    answer.headers.push_back(
        {"Content-Range", "bytes */" + std::to_string(size)});
    return {0, answer.body.size()};
  }
  return {0, size};
}

// Sends the answer's head and the slice of its body (none for HEAD);
// false when the client could not take it.
bool sendAnswer(int sock, bool head, const Answer& answer, Slice slice,
                const std::vector<Header>& common, bool close,
                Milliseconds wait) {
  const std::string lines =
      headOf(answer, slice.end - slice.first, common, close);
  if (!sendAll(sock, lines.data(), lines.size(), wait)) return false;
  if (head) return true;
  if (!answer.source)
    return sendAll(sock, answer.body.data() + slice.first,
                   slice.end - slice.first, wait);
  constexpr std::size_t kPiece = 1 << 16;
  for (std::size_t at = slice.first; at < slice.end;) {
    const std::string piece =
        answer.source->read(at, std::min(kPiece, slice.end - at));
    if (piece.empty() || !sendAll(sock, piece.data(), piece.size(), wait))
      return false;
    at += piece.size();
  }
  return true;
}

// Ends the connection so that the client reads the last answer: what it
// still sends is read and dropped for a short while (never as a request),
// so that the system does not reset the connection under the answer.
void closeGently(int sock) {
  ::shutdown(sock, SHUT_WR);
  const auto end = Clock::now() + Milliseconds(500);
  std::size_t dropped = 0;
  char buffer[4096];
  while (dropped < (1u << 18)) {
    const auto left = std::chrono::ceil<Milliseconds>(end - Clock::now());
    if (left <= Milliseconds(0) || !ready(sock, POLLIN, left)) break;
    const ssize_t n = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) break;
    dropped += static_cast<std::size_t>(n);
  }
}

// A refusal, and the end of the connection.
void refuse(int sock, int status, std::string reason,
            const std::vector<Header>& common, Milliseconds wait) {
  Answer answer = textAnswer(status, std::move(reason));
  if (status == 405) answer.headers.push_back({"Allow", "GET, HEAD"});
  if (sendAnswer(sock, false, answer, {0, answer.body.size()}, common, true,
                 wait))
    closeGently(sock);
}

}  // namespace

void serveConnection(int sock, const ConnectionLimits& limits,
                     const ServerState& server, const Handler& handler,
                     const std::vector<Header>& common) {
  const int yes = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  std::string pending;
  for (int left = limits.requests; left > 0; --left) {
    if (pending.empty() && !nextRequest(sock, limits.keepAlive, server)) return;
    const HeadBytes bytes = readHeadBytes(sock, pending, limits);
    if (bytes.kind != HeadBytes::kComplete) {
      if (bytes.kind == HeadBytes::kGone) return;
      // A client that sent nothing but blank lines is simply let go.
      if (bytes.kind == HeadBytes::kOverdue && pending.empty()) return;
      if (bytes.kind == HeadBytes::kOverdue) {
        refuse(sock, 408, "The request did not come in time.", common,
               limits.write);
      } else if (bytes.kind == HeadBytes::kLineTooLong) {
        refuse(sock, 414, "The request line is too long.", common,
               limits.write);
      } else {
        refuse(sock, 431, "The request's header lines are too long.", common,
               limits.write);
      }
      return;
    }
    HeadReading reading =
        readHead(std::string_view(pending).substr(0, bytes.end), limits.head);
    pending.erase(0, bytes.end);
    if (!reading.request) {
      refuse(sock, reading.status, std::move(reading.reason), common,
             limits.write);
      return;
    }
    const Request& request = *reading.request;
    Answer answer;
    try {
      answer = handler(request);
    } catch (const std::exception&) {
      answer = textAnswer(500, "The answer could not be made.");
    }
    const Slice slice = sliceOf(request, answer);
    const bool close = answer.status >= 400 || !request.keepAlive ||
                       left == 1 || server.stopping() || server.crowded();
    if (!sendAnswer(sock, request.method == "HEAD", answer, slice, common,
                    close, limits.write))
      return;
    if (close) {
      closeGently(sock);
      return;
    }
  }
}

}  // namespace http
