#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character sets a printer draws bytes through. Bytes 32 to 126 are ASCII
// in all of them; they differ above 127.
namespace render {

enum class Charset {
  kCp437,   // the IBM PC set of Epson printers: accents, box drawing, Greek
  kRoman8,  // the HP Roman-8 symbol set
  kLatin1,  // ISO 8859-1
};

// The Unicode character that `byte` prints as, or 0 for a byte that prints
// nothing and takes no room (controls, DEL, and 128..159 in Roman-8 and
// Latin-1).
char32_t toUnicode(Charset charset, uint8_t byte);

// "cp437", "roman8" or "latin1"; anything else gives nothing.
std::optional<Charset> parseCharset(std::string_view name);

}  // namespace render
