#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Converts a decimal text the way the old program's number input did: leading
// blanks and tabs are skipped, one "+" or "-" is accepted, then digits are read
// up to the first other character. A text without digits gives 0. The result
// is the low 16 bits of the value, so "70000" gives 4464 and "-1" 0xFFFF.
uint16_t decimalLow16(std::string_view text);

}  // namespace platform
