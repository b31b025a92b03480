#pragma once
// Checking and repairing UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gedcom/reporter.h"
#include "platform/utf8.h"

namespace gedcom {

// The length of the valid UTF-8 sequence at s[i], or 0 when the bytes there
// are not one (overlong forms, surrogates and values past U+10FFFF are not).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);

// The offset of the first byte that is not valid UTF-8, or s.size().
std::size_t firstInvalidUtf8(std::string_view s);

// How much of s reads as UTF-8: valid multibyte sequences and bytes that
// start no valid sequence (a sequence cut by the end of s counts as one).
struct Utf8Census {
  std::size_t multibyte = 0;
  std::size_t invalid = 0;
};
Utf8Census takeUtf8Census(std::string_view s);

// True when s reads as UTF-8 with at least one multibyte sequence and at
// most one invalid byte in 16 sequences (damage, not another encoding).
bool looksLikeMultibyteUtf8(std::string_view s);

// Replaces every invalid sequence in text by U+FFFD, reporting each as an
// "invalid byte" with its line number.
void repairUtf8(std::string& text, Reporter& reporter);

using platform::appendUtf8;

// Counts the line ends (CR, LF, CR LF as one) in s[from, to), judging a CR
// by the byte after it in s.
std::uint32_t countLineEnds(std::string_view s, std::size_t from,
                            std::size_t to);

}  // namespace gedcom
