/*
 * Converts between code page 437 and Unicode. Reading bytes indexes kCp437High directly; going
 * back searches a table made by turning that same array round, so the two directions agree on the
 * high half. The lookalikes work only towards bytes, letting similar characters share a byte.
 */
#include "platform/code_page_437.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/utf8.h"

namespace platform {
namespace {

struct ReverseEntry {
  char32_t code;
  uint8_t byte;
};

// A code listed here must not also be in kCp437High: the sort leaves equal codes in no fixed
// order, so either byte could be found.
constexpr ReverseEntry kLookalikes[] = {
    {0x03B2, 0xE1},  // Greek beta
    {0x03BC, 0xE6},  // Greek mu
    {0x2126, 0xEA},  // ohm sign
    {0x2211, 0xE4},  // n-ary summation
    {0x2205, 0xED},  // empty set, drawn as phi
    {0x2208, 0xEE},  // element of, drawn as epsilon
};

using ReverseTable = std::array<ReverseEntry, 128 + std::size(kLookalikes)>;

// Code point -> byte for the high half and the lookalikes, sorted by code.
const ReverseTable& reverseTable() {
  // Built on the first call and shared by all later ones; the language makes this initialization
  // happen once even across threads.
  static const ReverseTable table = [] {
    ReverseTable entries{};
    for (int i = 0; i < 128; ++i) {
      entries[i] = {kCp437High[i], static_cast<uint8_t>(0x80 + i)};
    }
    std::copy(std::begin(kLookalikes), std::end(kLookalikes),
              entries.begin() + 128);
    std::sort(entries.begin(), entries.end(),
              [](const ReverseEntry& a, const ReverseEntry& b) {
                return a.code < b.code;
              });
    return entries;
  }();
  return table;
}

}  // namespace

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  for (char ch : cp437) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80) {
      appendUtf8(out, kCp437High[b - 0x80]);
    } else if (b < 0x20 || b == 0x7F) {
      // Tabs, newlines and NUL are replaced too, and the original byte cannot be recovered from
      // U+FFFD.
      appendUtf8(out, 0xFFFD);
    } else {
      out += ch;
    }
  }
  return out;
}

std::optional<char> cp437ByteOf(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  const ReverseTable& table = reverseTable();
  const auto it =
      std::lower_bound(table.begin(), table.end(), c,
                       [](const ReverseEntry& entry, char32_t code) {
                         return entry.code < code;
                       });
  // lower_bound stops at the first code not below c, which may be a different character, so
  // equality must be checked.
  if (it == table.end() || it->code != c) return std::nullopt;
  return static_cast<char>(it->byte);
}

}  // namespace platform
