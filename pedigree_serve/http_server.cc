#include "pedigree_serve/http_server.h"

#include <arpa/inet.h>
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/fatal.h"

namespace pedigree_serve {
namespace {

// A pool of workers with a bounded queue: when it is full, the listener
// waits before it accepts more, and further clients wait in the system's
// listen queue.
class BoundedPool : public httplib::TaskQueue {
 public:
  BoundedPool(int workers, int waiting) : waiting_(waiting) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  }
  void enqueue(std::function<void()> job) override {
    std::unique_lock<std::mutex> lock(mutex_);
    roomy_.wait(lock, [this] {
      return jobs_.size() < static_cast<size_t>(waiting_) || stopping_;
    });
    jobs_.push_back(std::move(job));
    ready_.notify_one();
  }
  // Connections wait for a worker, and no worker is free to take them.
  bool crowded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() > idle_;
  }
  void shutdown() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    roomy_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ++idle_;
        ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        --idle_;
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      roomy_.notify_one();
      job();
    }
  }

  const int waiting_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable roomy_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;  // workers waiting for a connection
  bool stopping_ = false;
};

bool isUnspecified(const std::string& address) {
  return address == "0.0.0.0" || address == "::";
}

bool isNumericAddress(const std::string& host) {
  unsigned char buffer[16];
  return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

const char kSecurityPolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; "
    "img-src 'self'; connect-src 'self'; form-action 'self'; "
    "base-uri 'none'; frame-ancestors 'none'";

void plainRefusal(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text + "\n", "text/plain; charset=utf-8");
}

Query queryOf(const httplib::Request& req) {
  Query query;
  for (const auto& [name, value] : req.params) query.emplace(name, value);
  return query;
}

// The library's server with our connections: each request read within
// a deadline, answers sent without delay.
class BoundedServer : public httplib::Server {
 public:
  BoundedServer(const ConnectionLimits& limits, int workers, int waiting)
      : limits_(limits) {
    new_task_queue = [this, workers, waiting] {
      pool_ = new BoundedPool(workers, waiting);
      return pool_;
    };
  }

  // The library listens with little room for connections not yet
  // accepted: of many clients that come at once, some waited a second to
  // try again. Listening again sets the room.
  void widenListenQueue(int room) {
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, room);
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    const ServerState state{[this] { return svr_sock_ == INVALID_SOCKET; },
                            [this] { return pool_->crowded(); }};
    const bool served = serveConnection(
        sock, limits_, state,
        [this](httplib::Stream& stream, bool last, bool& closed) {
          return process_request(stream, last, closed, nullptr);
        });
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
  }

  const ConnectionLimits limits_;
  BoundedPool* pool_ = nullptr;  // the library owns it while it listens
};

}  // namespace

bool hostAllowed(const std::string& header, const std::string& address,
                 int port) {
  std::string host = lowered(header);
  std::string portText;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return false;
    portText = host.substr(close + 1);
    host = host.substr(1, close - 1);
  } else if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
    portText = host.substr(colon);
    host = host.substr(0, colon);
  }
  if (!portText.empty() && portText != ":" + std::to_string(port)) return false;
  if (host == "localhost" || host == address) return true;
  return isUnspecified(address) && isNumericAddress(host);
}

class HttpServer::Impl {
 public:
  Impl(Site& site, std::string address, ServerLimits limits)
      : site_(site),
        address_(std::move(address)),
        limits_(limits),
        server_(limits.connection, limits.workers, limits.waiting) {
    // Only SO_REUSEADDR: with SO_REUSEPORT, which the library also sets, a
    // second server would share a port in use instead of being refused.
    server_.set_socket_options([](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_.set_payload_max_length(0);
    server_.set_default_headers({
        {"Content-Security-Policy", kSecurityPolicy},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    });
    server_.set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) {
          return screen(req, res);
        });
    server_.Get(".*", [this](const httplib::Request& req,
                             httplib::Response& res) {
      const Reply reply = site_.answer(req.path, queryOf(req));
      res.status = reply.status;
      if (!reply.download.empty()) {
        res.set_header("Content-Disposition",
                       "attachment; filename=\"" + reply.download + "\"");
      }
      if (!reply.file) {
        res.set_content(reply.body, reply.type.c_str());
        return;
      }
      // A kept file is sent a piece at a time; a client that goes away
      // ends the sending.
      std::shared_ptr<const KeptFile> file = reply.file;
      res.set_content_provider(
          file->size(), reply.type.c_str(),
          [file](size_t offset, size_t length, httplib::DataSink& sink) {
            constexpr size_t kPiece = 1 << 16;
            try {
              const std::string piece =
                  file->read(offset, std::min(length, kPiece));
              return !piece.empty() && sink.write(piece.data(), piece.size());
            } catch (const platform::FatalError&) {
              return false;  // the file cannot be read: the answer ends short
            }
          });
    });
  }

  int bind(int port) {
    port_ = port == 0 ? server_.bind_to_any_port(address_)
                      : (server_.bind_to_port(address_, port) ? port : -1);
    if (port_ > 0) server_.widenListenQueue(limits_.waiting);
    return port_;
  }
  bool serve() { return server_.listen_after_bind(); }
  void stop() { server_.stop(); }
  void waitUntilReady() {
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  // Requests that are refused before they reach the site.
  httplib::Server::HandlerResponse screen(const httplib::Request& req,
                                          httplib::Response& res) {
    using R = httplib::Server::HandlerResponse;
    if (req.method != "GET" && req.method != "HEAD") {
      res.set_header("Allow", "GET, HEAD");
      plainRefusal(res, 405, "Only GET and HEAD are answered.");
      return R::Handled;
    }
    if (req.headers.size() > static_cast<size_t>(limits_.headers)) {
      plainRefusal(res, 431, "Too many header lines.");
      return R::Handled;
    }
    if (!req.has_header("Host") ||
        !hostAllowed(req.get_header_value("Host"), address_, port_)) {
      plainRefusal(res, 403,
                   "This server answers only requests for " + address_ +
                       " or localhost.");
      return R::Handled;
    }
    return R::Unhandled;
  }

  Site& site_;
  const std::string address_;
  const ServerLimits limits_;
  int port_ = -1;
  BoundedServer server_;
};

HttpServer::HttpServer(Site& site, std::string address, ServerLimits limits)
    : impl_(std::make_unique<Impl>(site, std::move(address), limits)) {}
HttpServer::~HttpServer() = default;
int HttpServer::bind(int port) { return impl_->bind(port); }
bool HttpServer::serve() { return impl_->serve(); }
void HttpServer::stop() { impl_->stop(); }
void HttpServer::waitUntilReady() { impl_->waitUntilReady(); }

}  // namespace pedigree_serve
