/*
 * Decodes the text one code point at a time and builds a new string in which control characters
 * stand as printable signs. A byte that fits no valid sequence is used up alone, so decoding
 * resumes at the very next byte and the loop ends on broken input too.
 */
#include "platform/visible_text.h"

#include <cstdio>

#include "platform/utf8.h"

namespace platform {
namespace {

// The code point of the UTF-8 sequence at text[i], advancing i; U+FFFD
// (one byte taken) for a byte that starts no valid sequence.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(text[k]);
  };
  const unsigned char lead = byte(i);
  // Length 0 marks a byte that cannot lead: 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1
  // would only begin overlong forms, and from 0xF5 on the result would pass U+10FFFF.
  std::size_t length = lead < 0x80   ? 1
                       : lead < 0xC2 ? 0
                       : lead < 0xE0 ? 2
                       : lead < 0xF0 ? 3
                       : lead < 0xF5 ? 4
                                     : 0;
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead's payload bits: for C3 A9 it is 0x7F >> 2 = 0x1F, so 3 << 6 | 0x29
  // gives U+00E9.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = c << 6 | (byte(i + k) & 0x3F);
  }
  // Two bytes need no check here, as a lead of at least 0xC2 already gives 0x80 or more.
  const bool overlong = (length == 3 && c < 0x800) ||
                        (length == 4 && (c < 0x10000 || c > 0x10FFFF));
  if (overlong || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return c;
}

}  // namespace

std::string visibleText(std::string_view utf8, bool lines) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = nextCodePoint(utf8, i);
    if (c == '\n' && lines) {
      out += '\n';
    } else if (c < 0x20) {
      appendUtf8(out, 0x2400 + c);
    } else if (c == 0x7F) {
      appendUtf8(out, 0x2421);
    } else if (c >= 0x80 && c <= 0x9F) {
      char sign[12];
      std::snprintf(sign, sizeof sign, "<U+%04X>", static_cast<unsigned>(c));
      out += sign;
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace platform
