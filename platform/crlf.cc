/*
 * Converts line ends byte by byte in both directions.
 */
#include "platform/crlf.h"

namespace platform {

std::string toCrLf(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  return bytes;
}

std::string fromCrLf(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only a CR directly before LF is dropped, so "\r\r\n" gives "\r\n"; the length test keeps a
    // final CR.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      continue;
    text.push_back(bytes[i]);
  }
  return text;
}

}  // namespace platform
