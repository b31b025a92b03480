#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "http/connection.h"

// A small HTTP/1.1 server for GET and HEAD: a listening socket, a pool of
// workers that each serve one connection at a time, and the framing of
// connection.h. What is answered is the handler's.
namespace http {

struct ServerLimits {
  int workers = 256;  // connections served at once
  int waiting = 512;  // accepted connections waiting for a worker
  ConnectionLimits connection;
};

class Server {
 public:
  // `common` goes with every answer, refusals included.
  Server(Handler handler, std::vector<Header> common, ServerLimits limits = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds to a numeric address and a port (0: a free one). The port bound,
  // or -1 with errno set.
  int bind(const std::string& address, int port);
  // Serves until stop(); false when it could not (errno says why).
  bool serve();
  // Ends serve() from another thread or a signal watcher.
  void stop();
  // Waits until serve() listens.
  void waitUntilReady();

 private:
  const Handler handler_;
  const std::vector<Header> common_;
  const ServerLimits limits_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> serving_{false};
};

}  // namespace http
