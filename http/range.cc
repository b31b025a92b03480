/*
 * Splits the header at "=" and at the dash, then turns the numbers into a first byte and an end,
 * held within the body's size. Text that does not parse leaves early with `whole`, so only
 * well-formed ranges can be unsatisfiable.
 */
#include "http/range.h"

#include <charconv>

#include "http/text.h"

namespace http {
namespace {

// Trailing characters or a number too large for size_t make this false.
bool number(std::string_view text, std::size_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

RangeAsked rangeOf(std::string_view header, std::size_t size) {
  const RangeAsked whole;
  header = trimmed(header);
  if (header.size() < 6) return whole;
  for (size_t i = 0; i < 5; ++i) {
    if ((header[i] | 0x20) != "bytes"[i]) return whole;
  }
  if (header[5] != '=') return whole;
  const std::string_view asked = trimmed(header.substr(6));
  if (asked.find(',') != std::string_view::npos) return whole;
  const size_t dash = asked.find('-');
  if (dash == std::string_view::npos) return whole;
  const std::string_view from = trimmed(asked.substr(0, dash));
  const std::string_view to = trimmed(asked.substr(dash + 1));
  std::size_t a = 0;
  std::size_t b = 0;
  if (from.empty()) {
    // The last b bytes.
    if (!number(to, b)) return whole;
    if (b == 0 || size == 0) return {RangeAsked::kUnsatisfiable, 0, 0};
    // "-500" of 200 bytes gives 0 to 200; without std::min the subtraction would wrap.
    return {RangeAsked::kPart, size - std::min(b, size), size};
  }
  if (!number(from, a)) return whole;
  if (to.empty()) {
    b = size;
  } else {
    if (!number(to, b) || b < a) return whole;
    // The header names the last byte itself: "0-99" ends at 100. Comparing first keeps b + 1 from
    // overflowing.
    b = b >= size ? size : b + 1;
  }
  if (a >= size) return {RangeAsked::kUnsatisfiable, 0, 0};
  return {RangeAsked::kPart, a, b};
}

}  // namespace http
