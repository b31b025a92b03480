#pragma once

#include <cstring>
#include <string_view>

// Small formatters for the hot paths of a run, each the exact equivalent of
// one printf conversion, writing at `out` and returning the end. They keep the
// per-chart work small: a large run formats several hundred thousand fields.
namespace platform {

// "%.*d": the decimal digits of value, at least minDigits of them.
inline char* putDecimal(char* out, long value, int minDigits = 1) {
  char digits[24];
  int n = 0;
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                      : static_cast<unsigned long>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < minDigits) digits[n++] = '0';
  if (value < 0) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  return out;
}

// "%*.*d": as putDecimal, right-aligned in width columns.
inline char* putDecimalRight(char* out, long value, int width,
                             int minDigits = 1) {
  char field[24];
  char* end = putDecimal(field, value, minDigits);
  int length = static_cast<int>(end - field);
  for (int pad = width - length; pad > 0; --pad) *out++ = ' ';
  std::memcpy(out, field, static_cast<size_t>(length));
  return out + length;
}

// "%*s" (right-aligned), "%*.*s" (right-aligned and cut at width) and
// "%-*.*s" (left-aligned and cut at width).
inline char* putTextRight(char* out, std::string_view text, int width) {
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad)
    *out++ = ' ';
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

inline char* putTextRightCut(char* out, std::string_view text, int width) {
  return putTextRight(out, text.substr(0, static_cast<size_t>(width)), width);
}

inline char* putTextLeftCut(char* out, std::string_view text, int width) {
  size_t length = text.size() < static_cast<size_t>(width)
                      ? text.size()
                      : static_cast<size_t>(width);
  std::memcpy(out, text.data(), length);
  out += length;
  for (size_t pad = length; pad < static_cast<size_t>(width); ++pad)
    *out++ = ' ';
  return out;
}

inline char* putText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace platform
