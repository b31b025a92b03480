/*
 * Finds the end of a request's head, splits it into lines and turns them into a Request or a
 * refusal with a status. headEnd goes first, on the bytes that have arrived; readHead then checks
 * the sizes before it splits anything, reads the request line, gathers the headers, judges them
 * once they are all seen and decodes the target last. The first check that fails decides the
 * status, so their order is part of the behaviour. The lines are views into the caller's bytes
 * until they are copied into the Request.
 */
#include "http/request.h"

#include <algorithm>

#include "http/text.h"

namespace http {
namespace {

// The characters of a token: a method, a header's name.
bool isTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), so one comparison covers both cases; bytes
  // above 127 keep their high bit and fall outside.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

bool isToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return isTokenChar(static_cast<unsigned char>(c));
  });
}

// A header value may hold blanks, tabs, visible characters and bytes above
// 127; never another control character.
bool isValueText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    // Without the cast, a char that is signed would make bytes above 127 negative, and they would
    // fail the test for 0x20.
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7F);
  });
}

// Visible ASCII only: a request target, a Host.
bool isVisible(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c > 0x20 && c < 0x7F;
  });
}

// True when the comma-separated list `value` holds `token` (case ignored).
bool listHolds(std::string_view value, std::string_view token) {
  while (!value.empty()) {
    const size_t comma = std::min(value.find(','), value.size());
    // Only the list's side is lowered, so `token` must come in lower case. "upgrade, Close" is
    // tried as "upgrade" and then as "close".
    if (lowered(trimmed(value.substr(0, comma))) == token) return true;
    // At the last item comma + 1 is past the end, and remove_prefix may not go further than the
    // view's size.
    value.remove_prefix(std::min(comma + 1, value.size()));
  }
  return false;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

HeadReading refused(int status, std::string reason) {
  return {std::nullopt, status, std::move(reason)};
}

// The lines of a head, each without its end. Nothing when a CR stands
// anywhere but before an LF.
std::optional<std::vector<std::string_view>> linesOf(std::string_view head) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    const size_t lf = head.find('\n');
    std::string_view line = head.substr(0, lf);
    // One CR is taken off; a second, as in "a\r\r\n", stays and is refused by the next line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) return std::nullopt;
    if (lf == std::string_view::npos) {
      lines.push_back(line);
      break;
    }
    lines.push_back(line);
    head.remove_prefix(lf + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Splits the query into names and values, each decoded.
bool readQuery(std::string_view query, Request& request) {
  while (!query.empty()) {
    const size_t amp = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, amp);
    // The pair is taken off before the test for an empty one, so "a=1&&b=2" moves on instead of
    // looping.
    query.remove_prefix(std::min(amp + 1, query.size()));
    if (pair.empty()) continue;
    // The first '=' divides: "a=b=c" gives "a" and "b=c", and "a" alone gives an empty value.
    const size_t eq = std::min(pair.find('='), pair.size());
    auto name = percentDecoded(pair.substr(0, eq), true);
    auto value = percentDecoded(
        eq < pair.size() ? pair.substr(eq + 1) : std::string_view(), true);
    if (!name || !value) return false;
    request.query.emplace_back(std::move(*name), std::move(*value));
  }
  return true;
}

}  // namespace

const std::string* Request::header(std::string_view name) const {
  for (const Header& h : headers) {
    if (h.name == name) return &h.value;
  }
  return nullptr;
}

std::string Request::param(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return {};
}

std::size_t headEnd(std::string_view bytes) {
  // A line that is empty or holds only its CR ends the head.
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t lf = bytes.find('\n', at);
    if (lf == std::string_view::npos) return 0;
    const size_t length = lf - at;
    if (length == 0 || (length == 1 && bytes[at] == '\r')) return lf + 1;
    at = lf + 1;
  }
  return 0;
}

std::optional<std::string> percentDecoded(std::string_view text,
                                          bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must be there: in "%4" i + 2 is 2, the size, so it is refused, while "%41"
      // passes.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      // The loop's own step passes the '%', and what was decoded is not read again: "%2541"
      // becomes "%41" and stays so.
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      c = ' ';
    }
    // The byte is tested after decoding, so "%0a" is refused just as a raw line feed is.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
    out += c;
  }
  return out;
}

HeadReading readHead(std::string_view head, const HeadLimits& limits) {
  // Empty lines before the request line are passed over.
  while (head.starts_with("\r\n") || head.starts_with("\n"))
    head.remove_prefix(head[0] == '\r' ? 2 : 1);
  // This comes before the test of the whole head, so an overlong request line gives 414 even when
  // the head is too long as well. A CR at the line's end counts towards the limit.
  if (head.substr(0, std::min(head.find('\n'), head.size())).size() >
      limits.line)
    return refused(414, "The request line is too long.");
  if (head.size() > limits.head)
    return refused(431, "The request's header lines are too long.");
  const auto lines = linesOf(head);
  if (!lines || lines->empty())
    return refused(400, "The request is not well formed.");
  if (lines->size() - 1 > limits.headers)
    return refused(431, "The request has too many header lines.");

  // METHOD SP TARGET SP HTTP/1.x, one blank between each.
  Request request;
  const std::string_view line = (*lines)[0];
  const size_t first = line.find(' ');
  const size_t second =
      first == std::string_view::npos ? first : line.find(' ', first + 1);
  // Exactly two blanks may stand in the line. "GET  HTTP/1.1" has two but gives an empty target,
  // which is refused below.
  if (second == std::string_view::npos ||
      line.find(' ', second + 1) != std::string_view::npos)
    return refused(400, "The request line is not well formed.");
  request.method = std::string(line.substr(0, first));
  request.target = std::string(line.substr(first + 1, second - first - 1));
  const std::string_view version = line.substr(second + 1);
  if (!isToken(request.method) || request.target.empty())
    return refused(400, "The request line is not well formed.");
  if (version == "HTTP/1.1") {
    request.minorVersion = 1;
  } else if (version == "HTTP/1.0") {
    request.minorVersion = 0;
  } else if (version.starts_with("HTTP/") && version.size() == 8 &&
             version[5] >= '0' && version[5] <= '9' && version[6] == '.' &&
             version[7] >= '0' && version[7] <= '9') {
    return refused(505, "Only HTTP/1.0 and HTTP/1.1 are answered.");
  } else {
    return refused(400, "The request line is not well formed.");
  }

  // Header lines: NAME ":" VALUE; a line that goes on from the one before
  // (it starts with a blank) has two readings and is refused.
  int hosts = 0;
  int lengths = 0;
  std::string length;
  bool encoded = false;
  bool closeAsked = false;
  bool keepAliveAsked = false;
  for (size_t i = 1; i < lines->size(); ++i) {
    const std::string_view text = (*lines)[i];
    const size_t colon = text.find(':');
    // isToken refuses an empty name and one with a blank in it, so "Host : h" and the continuation
    // " X: y" both end here.
    if (colon == std::string_view::npos || !isToken(text.substr(0, colon)))
      return refused(400, "A header line is not well formed.");
    Header h{lowered(text.substr(0, colon)),
             std::string(trimmed(text.substr(colon + 1)))};
    if (!isValueText(h.value))
      return refused(400, "A header holds a control character.");
    if (h.name == "host") {
      ++hosts;
      request.host = h.value;
    } else if (h.name == "content-length") {
      ++lengths;
      length = h.value;
    } else if (h.name == "transfer-encoding") {
      encoded = true;
    } else if (h.name == "connection") {
      closeAsked = closeAsked || listHolds(h.value, "close");
      keepAliveAsked = keepAliveAsked || listHolds(h.value, "keep-alive");
    }
    request.headers.push_back(std::move(h));
  }
  if (hosts > 1) return refused(400, "The request has two Host headers.");
  if (hosts == 1 && !isVisible(request.host))
    return refused(400, "The Host header is not well formed.");
  request.hasHost = hosts == 1;
  if (!request.hasHost && request.minorVersion == 1)
    return refused(400, "The request has no Host header.");
  if (lengths > 1)
    return refused(400, "The request has two Content-Length headers.");
  // all_of is true for an empty text, so an empty value needs its own test.
  if (lengths == 1 &&
      (length.empty() || !std::all_of(length.begin(), length.end(), [](char c) {
         return c >= '0' && c <= '9';
       })))
    return refused(400, "The Content-Length header is not a number.");
  // The length is looked at as text, so no run of digits can overflow; "000" announces no body and
  // passes.
  if (encoded ||
      (lengths == 1 && length.find_first_not_of('0') != std::string::npos))
    return refused(413, "This server takes no request body.");
  // Tested after the body and before the target: a POST with a body gets 413, and "OPTIONS *" gets
  // 405 and not 400.
  if (request.method != "GET" && request.method != "HEAD")
    return refused(405, "Only GET and HEAD are answered.");

  // The target: a path from the root, with an optional query.
  if (request.target.front() != '/' || !isVisible(request.target) ||
      request.target.find('#') != std::string::npos)
    return refused(400, "The request's address is not well formed.");
  // The target is split before it is decoded, so "%3F" becomes a '?' inside the path and does not
  // start a query.
  const size_t mark = request.target.find('?');
  auto path =
      percentDecoded(std::string_view(request.target).substr(0, mark), false);
  if (!path ||
      (mark != std::string::npos &&
       !readQuery(std::string_view(request.target).substr(mark + 1), request)))
    return refused(400, "The request's address is not well formed.");
  request.path = std::move(*path);

  request.keepAlive = request.minorVersion == 1 ? !closeAsked : keepAliveAsked;
  return {std::move(request), 0, {}};
}

}  // namespace http
