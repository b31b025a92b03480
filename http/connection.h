#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "http/answer.h"
#include "http/request.h"

// One client's connection: requests read, answered and written in turn,
// each within bounds of time and size. A head is kept only up to its bound
// as it arrives; a request that is refused ends the connection after its
// answer, so that no byte the client sent after it is ever read as a
// request of its own.
namespace http {

using Milliseconds = std::chrono::milliseconds;

struct ConnectionLimits {
  Milliseconds read{5000};       // a wait for the client's next bytes
  Milliseconds request{10000};   // a whole head: its line and headers
  Milliseconds write{10000};     // a wait for the client to take more
  Milliseconds keepAlive{2000};  // a connection idle between requests
  int requests = 100;            // requests on one connection
  HeadLimits head;
};

// Answers a request that was read in full and well; may throw, which is
// answered 500.
using Handler = std::function<Answer(const Request& request)>;

// What the server tells a connection while it serves it.
struct ServerState {
  std::function<bool()> stopping;
  // Other connections wait for a worker: this one's answer is its last, so
  // that they get their turn.
  std::function<bool()> crowded;
};

// Serves the connection `sock` until the client closes it, a bound is
// reached, a request is refused or fails, or the server stops or is
// crowded. `common` goes with every answer. Does not close the socket.
void serveConnection(int sock, const ConnectionLimits& limits,
                     const ServerState& server, const Handler& handler,
                     const std::vector<Header>& common);

}  // namespace http
