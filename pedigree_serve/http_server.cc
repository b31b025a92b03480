/*
 * Stands between the HTTP server and the site: answer() checks the Host header, passes path and
 * query to the site, and turns the Reply into an http::Answer, with a body in memory or a KeptBody
 * that reads a file in pieces. The headers of commonHeaders() are given to the server once, when
 * it is built. bind() has to come before serve(), because the Host check compares with the port
 * that bind() stored.
 */
#include "pedigree_serve/http_server.h"

#include <arpa/inet.h>

#include "platform/fatal.h"

namespace pedigree_serve {
namespace {

bool isUnspecified(const std::string& address) {
  return address == "0.0.0.0" || address == "::";
}

// inet_pton gives 1 just for a well-formed address, so a name fails both calls. Sixteen bytes hold
// an IPv6 address, the longer of the two.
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

std::vector<http::Header> commonHeaders() {
  return {
      {"Content-Security-Policy", kSecurityPolicy},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-store"},
  };
}

// A file kept by the site, sent a piece at a time; the reply holds it while
// it is sent.
class KeptBody : public http::BodySource {
 public:
  // The size is taken once, so a file that is still growing does not change the length of an
  // answer already begun. file_ is declared before size_, which is read from it.
  explicit KeptBody(std::shared_ptr<const KeptFile> file)
      : file_(std::move(file)), size_(file_->size()) {}
  std::size_t size() const override { return size_; }
  std::string read(std::size_t offset, std::size_t size) const override {
    try {
      return file_->read(offset, size);
    } catch (const platform::FatalError&) {
      return {};  // the file cannot be read: the answer ends short
    }
  }

 private:
  const std::shared_ptr<const KeptFile> file_;
  const std::size_t size_;
};

}  // namespace

bool hostAllowed(const std::string& header, const std::string& address,
                 int port) {
  std::string host = lowered(header);
  std::string portText;
  // An IPv6 address stands in brackets, since it has colons itself: [::1]:8080 gives the host ::1
  // and the port text :8080.
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return false;
    portText = host.substr(close + 1);
    host = host.substr(1, close - 1);
  } else if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
    portText = host.substr(colon);
    host = host.substr(0, colon);
  }
  // The port text still has its colon; a header without a port passes.
  if (!portText.empty() && portText != ":" + std::to_string(port)) return false;
  if (host == "localhost" || host == address) return true;
  return isUnspecified(address) && isNumericAddress(host);
}

// server_ is the last member, so the members its callback reads exist before it and outlast it.
HttpServer::HttpServer(Site& site, std::string address, ServerLimits limits)
    : site_(site),
      address_(std::move(address)),
      server_([this](const http::Request& r) { return answer(r); },
              commonHeaders(), limits) {}

HttpServer::~HttpServer() = default;

int HttpServer::bind(int port) {
  port_ = server_.bind(address_, port);
  return port_;
}

bool HttpServer::serve() { return server_.serve(); }
void HttpServer::stop() { server_.stop(); }
void HttpServer::waitUntilReady() { server_.waitUntilReady(); }

http::Answer HttpServer::answer(const http::Request& request) {
  if (!request.hasHost || !hostAllowed(request.host, address_, port_)) {
    return http::textAnswer(403, "This server answers only requests for " +
                                     address_ + " or localhost.");
  }
  Query query;
  for (const auto& [name, value] : request.query) query.emplace(name, value);
  Reply reply = site_.answer(request.path, query);
  http::Answer answer;
  answer.status = reply.status;
  answer.headers.push_back({"Content-Type", reply.type});
  if (!reply.download.empty()) {
    answer.headers.push_back(
        {"Content-Disposition",
         "attachment; filename=\"" + reply.download + "\""});
  }
  if (reply.file) {
    answer.headers.push_back({"Accept-Ranges", "bytes"});
    answer.source = std::make_shared<KeptBody>(std::move(reply.file));
  } else {
    answer.body = std::move(reply.body);
  }
  return answer;
}

}  // namespace pedigree_serve
