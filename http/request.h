#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A request's head (its line and header lines) as the server reads it:
// strictly, so that there is one way to read every head that is taken. The
// server answers only GET and HEAD without a body; a head that could be read
// in two ways, or that announces a body, is refused, and the connection that
// sent it ends with the refusal.
namespace http {

struct Header {
  std::string name;   // in lower case
  std::string value;  // without the blanks around it
};

struct Request {
  std::string method;                                      // GET or HEAD
  std::string target;                                      // as sent
  std::string path;                                        // decoded
  std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
  int minorVersion = 1;  // HTTP/1.0 or HTTP/1.1
  std::vector<Header> headers;
  std::string host;       // the one Host header
  bool hasHost = false;   // HTTP/1.0 may come without one
  bool keepAlive = true;  // the client takes a further request

  // The first header of that name (lower case), or nothing.
  const std::string* header(std::string_view name) const;
  // The first query value of that name, or "".
  std::string param(std::string_view name) const;
};

// The bounds on a head, checked as the bytes come in.
struct HeadLimits {
  std::size_t line = 8192;   // the request line; longer: 414
  std::size_t head = 16384;  // the line and every header line; more: 431
  std::size_t headers = 64;  // header lines; more: 431
};

// The outcome of reading a head: a request to answer, or the status of its
// refusal with a sentence that says why.
struct HeadReading {
  std::optional<Request> request;
  int status = 0;
  std::string reason;
};

// Where the head that starts `bytes` ends (just past its empty line), or 0
// when it is not complete yet. Lines end in CR LF or LF.
std::size_t headEnd(std::string_view bytes);

// Reads a complete head (as headEnd found it, without the empty line's end
// or with it).
HeadReading readHead(std::string_view head, const HeadLimits& limits);

// Decodes %XX escapes, and '+' as a blank when `plusIsBlank` (a query).
// Nothing when an escape is broken or gives a control character.
std::optional<std::string> percentDecoded(std::string_view text,
                                          bool plusIsBlank);

}  // namespace http
