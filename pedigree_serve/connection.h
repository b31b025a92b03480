#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>

// A client's connection, read and written with bounds of its own. The HTTP
// library bounds each wait for the next bytes, which a client that sends a
// byte every few seconds never exceeds; here the whole request, its line and
// its headers, must also come within a bound, so that a slow client cannot
// keep a worker for ever. Answers go out as soon as they are written (no
// waiting to fill a packet).
namespace pedigree_serve {

using Milliseconds = std::chrono::milliseconds;

struct ConnectionLimits {
  Milliseconds read{5000};       // a wait for the client's next bytes
  Milliseconds request{10000};   // a whole request: its line and headers
  Milliseconds write{10000};     // a wait for the client to take more
  Milliseconds keepAlive{2000};  // a connection idle between requests
  int requests = 100;            // requests on one connection
};

// Answers one request read from the stream; `last` asks it to close the
// connection after it, `closed` says that it did.
using RequestProcessor =
    std::function<bool(httplib::Stream& stream, bool last, bool& closed)>;

// What the server tells a connection while it serves it.
struct ServerState {
  std::function<bool()> stopping;
  // Other connections wait for a worker: this one's answer says it is the
  // last, so that they get their turn.
  std::function<bool()> crowded;
};

// Serves the requests of the connection `sock` until the client closes it, a
// bound is reached, a request fails, the server stops or is crowded. Does
// not close the socket.
bool serveConnection(int sock, const ConnectionLimits& limits,
                     const ServerState& server,
                     const RequestProcessor& process);

}  // namespace pedigree_serve
