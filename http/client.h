#pragma once

#include <optional>
#include <string>
#include <vector>

#include "http/request.h"

// A small client for this machine's servers, for the tests and the load
// benchmark: one connection kept open between requests, answers read by
// their Content-Length.
namespace http {

struct Reply {
  int status = 0;
  std::vector<Header> headers;  // names in lower case
  std::string body;
  bool closed = false;  // the server said it closes the connection

  std::string header(std::string_view name) const;  // "" when missing
};

class Client {
 public:
  explicit Client(int port, std::string address = "127.0.0.1");
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Sends `method` for `target` with a Host header naming the server unless
  // `headers` give one. Nothing when no answer came.
  std::optional<Reply> send(const std::string& method,
                            const std::string& target,
                            const std::vector<Header>& headers = {});
  std::optional<Reply> get(const std::string& target,
                           const std::vector<Header>& headers = {}) {
    return send("GET", target, headers);
  }

 private:
  bool connect();
  void disconnect();

  const int port_;
  const std::string address_;
  int sock_ = -1;
  std::string pending_;
};

}  // namespace http
