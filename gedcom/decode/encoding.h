#pragma once
// The character encodings a GEDCOM file may come in, and how the one
// actually used is found.

#include <cstddef>
#include <string>
#include <string_view>

#include "gedcom/decode/utf8.h"

namespace gedcom {

enum class Encoding {
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kAnsel,
  kAscii,
  kWindows1252,  // CHAR ANSI, IBM WINDOWS, ISO-8859-1 and their spellings
  kCp437,        // CHAR IBMPC
  kMacRoman,     // CHAR MACINTOSH
};

// The name used in messages: "UTF-8", "UTF-16LE", "ANSEL", "Windows-1252" ...
std::string_view encodingName(Encoding encoding);

// The encoding a CHAR value names (case and blanks ignored, common spellings
// accepted), or false when the name is not known.
bool encodingFromCharName(std::string_view name, Encoding& encoding);

// The outcome of detection: the encoding used, the CHAR the header declares
// (empty when none) and how many leading bytes are a byte order mark.
struct Detection {
  Encoding encoding = Encoding::kUtf8;
  std::string declaredChar;
  std::size_t bomLength = 0;
};

// Finds the encoding of a file from its bytes and its header. The bytes win:
// a byte order mark, zero bytes (UTF-16), UTF-8 with multibyte sequences (a
// little damage allowed); then GEDC.VERS 7 means UTF-8; then a known CHAR
// decides (UNICODE without zero bytes is read as UTF-8); else valid UTF-8 is
// UTF-8 and the rest is ANSEL, the default of GEDCOM 5.5.
Detection detectEncoding(std::string_view bytes);

// The same from the first bytes of a file (its header, 64 KB or more) and
// the census of all its bytes, for a file read in parts.
Detection detectEncoding(std::string_view head, const Utf8Census& census);

}  // namespace gedcom
