#pragma once
// UTF-8 text into code page 437 (the IBM PC character set of PAF text),
// spelling what 437 lacks with ICU. The table itself and the way back,
// platform::cp437ToUtf8, are in platform/code_page_437.h.

#include <cstddef>
#include <string>
#include <string_view>

namespace gedcom {

// What utf8ToCp437 had to change.
struct Counts {
  std::size_t transliterated = 0;  // characters 437 lacks, spelled in 437
  std::size_t replaced = 0;        // characters that became '?'
  std::size_t controls = 0;  // of replaced: controls, U+0000-U+001F, U+007F
};

// Whether utf8ToCp437 keeps "\n" (for note text whose lines encodeNoteText
// splits) or replaces it like any other control character.
enum class LineFeeds { kReplace, kKeep };

// Converts UTF-8 text to code page 437. The text is first put in NFC; every
// character 437 has is written directly (é, ß, ½, box drawing: see
// platform::cp437ByteOf); the others
// are transliterated (Ł -> L, ř -> r, Œ -> OE) and counted; what cannot be
// spelled in 437 becomes '?' and is counted, and so does every control
// character; invalid UTF-8 becomes '?' too. The result never holds a byte
// below 0x20 or 0x7F, but for "\n" when lineFeeds is kKeep.
std::string utf8ToCp437(std::string_view utf8, Counts& counts,
                        LineFeeds lineFeeds = LineFeeds::kReplace);

}  // namespace gedcom
