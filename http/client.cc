/*
 * Sends requests over one blocking socket and reads each answer from what arrives. send() opens
 * the connection when there is none, writes the request, then collects bytes in pending_ until the
 * head and the body are whole. What lies past an answer stays in pending_ for the next one, and
 * sock_ at -1 means that the next send() must connect first.
 */
#include "http/client.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>

#include "http/socket_address.h"
#include "http/text.h"

namespace http {

std::string Reply::header(std::string_view name) const {
  // send() stores the names in lower case, so only the name asked for is lowered here; of repeated
  // headers the first is given.
  const std::string wanted = lowered(name);
  for (const Header& h : headers) {
    if (h.name == wanted) return h.value;
  }
  return {};
}

Client::Client(int port, std::string address)
    : port_(port), address_(std::move(address)) {}

Client::~Client() { disconnect(); }

bool Client::connect() {
  SocketAddress where;
  if (!socketAddress(address_, port_, where)) return false;
  sock_ = ::socket(where.family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock_ < 0) return false;
  // A server silent for 60 seconds makes recv() fail, which send() treats like a closed
  // connection.
  timeval wait{60, 0};
  ::setsockopt(sock_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  const int yes = 1;
  ::setsockopt(sock_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  if (::connect(sock_, where.get(), where.length) != 0) {
    disconnect();
    return false;
  }
  // Bytes left over from an earlier connection would otherwise be read as the start of the next
  // answer.
  pending_.clear();
  return true;
}

void Client::disconnect() {
  if (sock_ >= 0) ::close(sock_);
  sock_ = -1;
}

std::optional<Reply> Client::send(const std::string& method,
                                  const std::string& target,
                                  const std::vector<Header>& headers) {
  // A kept connection that the server has closed meanwhile is opened anew
  // once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Failing before a head has come is final on a fresh connection; on a kept one the loop goes
    // round once more.
    const bool fresh = sock_ < 0;
    if (fresh && !connect()) return std::nullopt;
    std::string request = method + " " + target + " HTTP/1.1\r\n";
    bool host = false;
    for (const Header& h : headers) {
      host = host || lowered(h.name) == "host";
      request += h.name + ": " + h.value + "\r\n";
    }
    if (!host) {
      // The colons of an IPv6 address would run into the port's, hence brackets: "[::1]:8080".
      const bool v6 = address_.find(':') != std::string::npos;
      request += "Host: " + (v6 ? "[" + address_ + "]" : address_) + ":" +
                 std::to_string(port_) + "\r\n";
    }
    request += "\r\n";
    bool sent = true;
    // The system may take only part of the request at a time, so `at` moves on by what it took.
    for (size_t at = 0; at < request.size() && sent;) {
      const ssize_t n =
          ::send(sock_, request.data() + at, request.size() - at, MSG_NOSIGNAL);
      sent = n > 0;
      at += sent ? static_cast<size_t>(n) : 0;
    }
    auto fill = [this]() {
      char buffer[65536];
      const ssize_t n = ::recv(sock_, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      pending_.append(buffer, static_cast<size_t>(n));
      return true;
    };
    size_t end;
    // headEnd() gives 0 until the whole head is there.
    while (sent && (end = headEnd(pending_)) == 0) {
      if (!fill()) {
        sent = false;
      }
    }
    if (!sent) {
      disconnect();
      if (fresh) return std::nullopt;
      continue;
    }
    Reply reply;
    std::string_view head(pending_.data(), end);
    const size_t lineEnd = head.find('\n');
    const std::string_view statusLine = head.substr(0, lineEnd);
    // "HTTP/1.1 200" has 12 characters, the code being the three after the first nine.
    if (statusLine.size() < 12) {
      disconnect();
      return std::nullopt;
    }
    std::from_chars(statusLine.data() + 9, statusLine.data() + 12,
                    reply.status);
    head.remove_prefix(lineEnd + 1);
    size_t length = 0;
    while (!head.empty()) {
      const size_t lf = head.find('\n');
      std::string_view line = head.substr(0, lf);
      head.remove_prefix(lf + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      Header h{lowered(line.substr(0, colon)), std::string(value)};
      if (h.name == "content-length")
        std::from_chars(value.data(), value.data() + value.size(), length);
      if (h.name == "connection" && lowered(value) == "close")
        reply.closed = true;
      reply.headers.push_back(std::move(h));
    }
    // `head` points into pending_, so this waits until the headers are copied out.
    pending_.erase(0, end);
    // An answer to HEAD may give a Content-Length with no body following; waiting for one would
    // last until the timeout.
    if (method != "HEAD") {
      while (pending_.size() < length && fill()) {
      }
      if (pending_.size() < length) {
        disconnect();
        return std::nullopt;
      }
      reply.body = pending_.substr(0, length);
      pending_.erase(0, length);
    }
    if (reply.closed) disconnect();
    return reply;
  }
  return std::nullopt;
}

}  // namespace http
