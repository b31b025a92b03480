#pragma once
// Code page 437 (the IBM PC character set of PAF text and of the printers)
// to and from UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace gedcom {

// Bytes 0x20-0x7E are ASCII, 0x80-0xFF the IBM PC letters and signs. The
// control bytes 0x00-0x1F and 0x7F are not text in a PAF field: they become
// U+FFFD, so that they are visible and never reach a GEDCOM file raw.
std::string toUtf8(std::string_view cp437);

// What fromUtf8 had to change.
struct Counts {
  std::size_t transliterated = 0;  // characters 437 lacks, spelled in 437
  std::size_t replaced = 0;        // characters that became '?'
  std::size_t controls = 0;  // of replaced: controls, U+0000-U+001F, U+007F
};

// Whether fromUtf8 keeps "\n" (for note text whose lines encodeNoteText
// splits) or replaces it like any other control character.
enum class LineFeeds { kReplace, kKeep };

// Converts UTF-8 text to code page 437. The text is first put in NFC; every
// character 437 has is written directly (é, ß, ½, box drawing); the others
// are transliterated (Ł -> L, ř -> r, Œ -> OE) and counted; what cannot be
// spelled in 437 becomes '?' and is counted, and so does every control
// character; invalid UTF-8 becomes '?' too. The result never holds a byte
// below 0x20 or 0x7F, but for "\n" when lineFeeds is kKeep.
std::string fromUtf8(std::string_view utf8, Counts& counts,
                     LineFeeds lineFeeds = LineFeeds::kReplace);

}  // namespace gedcom
