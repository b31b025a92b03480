#include "gedcom/decode/utf8.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "gedcom/decode/invalid_bytes.h"

namespace gedcom {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Skips plain ASCII eight bytes at a time.
std::size_t skipAscii(std::string_view s, std::size_t i) {
  while (i + 8 <= s.size()) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char c = at(0);
  if (c < 0x80) return 1;
  std::size_t need;
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + need > s.size()) return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < need; ++k) {
    if (!isContinuation(at(k))) return 0;
  }
  return need;
}

std::size_t firstInvalidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (true) {
    i = skipAscii(s, i);
    if (i == s.size()) return i;
    std::size_t length = utf8SequenceLength(s, i);
    if (length == 0) return i;
    i += length;
  }
}

Utf8Census takeUtf8Census(std::string_view s) {
  Utf8Census census;
  std::size_t i = 0;
  while ((i = skipAscii(s, i)) < s.size()) {
    std::size_t length = utf8SequenceLength(s, i);
    if (length == 0) {
      ++census.invalid;
      ++i;
      while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i])) &&
             utf8SequenceLength(s, i) == 0) {
        ++i;
      }
    } else {
      ++census.multibyte;
      i += length;
    }
  }
  return census;
}

bool looksLikeMultibyteUtf8(std::string_view s) {
  Utf8Census census = takeUtf8Census(s);
  return census.multibyte > 0 && census.invalid * 16 <= census.multibyte;
}

void repairUtf8(std::string& text, Reporter& reporter) {
  std::size_t bad = firstInvalidUtf8(text);
  if (bad == text.size()) return;
  std::string out;
  out.reserve(text.size() + 64);
  std::string_view s = text;
  std::size_t done = 0;
  InvalidBytes invalid(s, Encoding::kUtf8, reporter);
  while (bad < s.size()) {
    out.append(s.substr(done, bad - done));
    invalid.report(bad);
    appendUtf8(out, 0xFFFD);
    done = bad + 1;
    while (done < s.size() &&
           isContinuation(static_cast<unsigned char>(s[done])) &&
           utf8SequenceLength(s, done) == 0) {
      ++done;  // the rest of a broken sequence is one replacement
    }
    bad = done + firstInvalidUtf8(s.substr(done));
  }
  out.append(s.substr(done));
  text = std::move(out);
}

std::uint32_t countLineEnds(std::string_view s, std::size_t from,
                            std::size_t to) {
  std::uint32_t ends = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) {
    if (s[i] == '\n') {
      ++ends;
    } else if (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) {
      ++ends;
    }
  }
  return ends;
}

}  // namespace gedcom
