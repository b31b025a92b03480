#pragma once

#include <memory>
#include <string>

#include "pedigree_serve/connection.h"
#include "pedigree_serve/site.h"

// The site on the network, through the HTTP library: GET and HEAD only, a
// Host header that names this server (so that a page of another site cannot
// reach it through a name of its own), headers that keep the pages to
// themselves (no inline script, no framing), and bounds on everything a
// client controls: the request line and headers, the time it may take to
// send them or to read the answer, the connections served at once.
namespace pedigree_serve {

struct ServerLimits {
  int workers = 256;  // connections served at once
  int waiting = 512;  // accepted connections waiting for a worker
  int headers = 64;   // header lines in one request
  ConnectionLimits connection;
};

class HttpServer {
 public:
  HttpServer(Site& site, std::string address, ServerLimits limits = {});
  ~HttpServer();

  // Binds to the port (0: a free one). The port bound, or -1 with errno set.
  int bind(int port);
  // Serves until stop(); false when it could not.
  bool serve();
  // Ends serve() from another thread or a signal watcher.
  void stop();
  // Waits until serve() listens.
  void waitUntilReady();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// True when a request with this Host header may be answered by a server
// listening on `address` and `port`: the header names that address or
// localhost, with that port or none. A server listening on every address
// takes any address written as numbers, never a name but localhost.
bool hostAllowed(const std::string& host, const std::string& address, int port);

}  // namespace pedigree_serve
