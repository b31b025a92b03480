#pragma once

#include <memory>
#include <string>

#include "http/server.h"
#include "pedigree_serve/site.h"

// The site on the network: GET and HEAD only, read with strict framing
// (http/), a Host header that names this server (so that a page of another
// site cannot reach it through a name of its own), and headers that keep
// the pages to themselves (no inline script, no framing).
namespace pedigree_serve {

using ServerLimits = http::ServerLimits;
using Milliseconds = http::Milliseconds;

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
  http::Answer answer(const http::Request& request);

  Site& site_;
  const std::string address_;
  int port_ = -1;
  http::Server server_;
};

// True when a request with this Host header may be answered by a server
// listening on `address` and `port`: the header names that address or
// localhost, with that port or none. A server listening on every address
// takes any address written as numbers, never a name but localhost.
bool hostAllowed(const std::string& host, const std::string& address, int port);

}  // namespace pedigree_serve
