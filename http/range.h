#pragma once

#include <cstddef>
#include <string_view>

// The Range header of a request for a body of `size` bytes. One range is
// answered as asked (206); anything else, several ranges included, gets the
// whole body (200), so that an answer never holds more than the body.
namespace http {

struct RangeAsked {
  enum Kind { kWhole, kPart, kUnsatisfiable } kind = kWhole;
  std::size_t first = 0;  // the first byte and the one past the last
  std::size_t end = 0;
};

RangeAsked rangeOf(std::string_view header, std::size_t size);

}  // namespace http
