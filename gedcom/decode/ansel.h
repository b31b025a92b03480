#pragma once
// ANSEL (ANSI Z39.47 with the GEDCOM additions), the default character set
// of GEDCOM 5.5. ASCII below 0x80; spacing letters and signs at 0xA1-0xCF;
// combining marks at 0xE0-0xFE, which come BEFORE the letter they modify.

#include <string>
#include <string_view>

#include "gedcom/reporter.h"

namespace gedcom {

// Decodes ANSEL to UTF-8 in NFC: each letter is written before its marks and
// the cluster normalized (0xE2 'e' -> U+00E9). Bytes ANSEL does not define
// become U+FFFD and an "invalid byte" report with the line number.
std::string decodeAnsel(std::string_view bytes, Reporter& reporter);

}  // namespace gedcom
