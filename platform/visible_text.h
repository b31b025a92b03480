#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 text from a user's file made safe to show on a terminal: every
// control character (C0 but the line feed when `lines`, DEL, C1) is shown
// as a sign of its own instead of acting on the terminal; C0 and DEL as
// their control pictures (ESC as U+241B "␛", BEL as "␇"), C1 as "<U+009B>".
// Bytes that are no UTF-8 become U+FFFD. Printable text stays as it is.
std::string visibleText(std::string_view utf8, bool lines = false);

}  // namespace platform
