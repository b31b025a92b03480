#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "http/request.h"

// What the server sends for a request: a status, header lines and a body
// held in memory or read a piece at a time from a source (a file kept by the
// caller). The server adds the framing (Content-Length, Connection, the
// range asked for) itself.
namespace http {

// A body read a piece at a time. Reads may come from any thread.
class BodySource {
 public:
  virtual ~BodySource() = default;
  virtual std::size_t size() const = 0;
  // Up to `size` bytes from `offset`; fewer only at the end, none when the
  // source cannot be read (the answer then ends short and the connection
  // with it).
  virtual std::string read(std::size_t offset, std::size_t size) const = 0;
};

struct Answer {
  int status = 200;
  std::vector<Header> headers;  // as they are to be sent
  std::string body;
  std::shared_ptr<const BodySource> source;  // when set, the body instead

  std::size_t size() const { return source ? source->size() : body.size(); }
};

// A short text answer, as the server gives for a request it refuses.
Answer textAnswer(int status, std::string text);

// The sentence of a status code ("Not Found").
const char* statusText(int status);

}  // namespace http
