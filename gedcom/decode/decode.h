#pragma once
// The bytes of a file decoded to UTF-8 text.

#include <string>
#include <string_view>

#include "gedcom/decode/encoding.h"
#include "gedcom/reporter.h"

namespace gedcom {

// Decodes bytes (the byte order mark already removed) to UTF-8. Bytes not
// valid in the encoding become U+FFFD and an "invalid byte" report with its
// line number. Line ends are kept as they are.
std::string decodeToUtf8(std::string_view bytes, Encoding encoding,
                         Reporter& reporter);

}  // namespace gedcom
