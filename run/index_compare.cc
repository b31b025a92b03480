/*
 * Orders two lines byte by byte, folding capitals through a table computed at compile time.
 */
#include "run/index_compare.h"

#include <array>

namespace run {
namespace {

constexpr std::array<unsigned char, 256> makeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] =
        static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return table;
}

constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

}  // namespace

int16_t compareIndexLines(const void* first, const void* second) {
  auto a = *static_cast<const unsigned char* const*>(first);
  auto b = *static_cast<const unsigned char* const*>(second);
  for (;; ++a, ++b) {
    if (*a == *b) {
      // Both lines ended together without a difference after folding.
      if (*a == 0) return 0;
      continue;
    }
    unsigned char fa = kFold[*a];
    unsigned char fb = kFold[*b];
    // Bytes that differ only in case, as 'S' and 's', let the loop go on. NUL folds to 0, so a
    // line that ends first sorts first.
    if (fa != fb) return fa < fb ? -1 : 1;
  }
}

}  // namespace run
