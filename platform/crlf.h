#pragma once

#include <string>
#include <string_view>

// Text-mode line ends of the files the program writes and reads: every "\n"
// written is stored as CR LF, and every CR LF read comes back as "\n". A lone
// CR stays as it is; no other byte is touched.
namespace platform {

std::string toCrLf(std::string_view text);
std::string fromCrLf(std::string_view bytes);

}  // namespace platform
