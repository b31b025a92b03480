#pragma once

#include <string>

namespace platform {

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t c);

// The UTF-8 form of one code point.
std::string codePointToUtf8(char32_t c);

}  // namespace platform
