/*
 * Builds a line reader on the stream's getLine: the newline is cut off and the end of the file
 * becomes nullptr.
 */
#include "chart/text_line.h"

namespace chart {

char* readTextLine(char* buffer, int size, platform::FileReader& stream) {
  if (size < 2) return nullptr;
  size_t n = stream.getLine(buffer, static_cast<size_t>(size));
  if (n == 0) return nullptr;
  if (buffer[n - 1] == '\n') {
    // With size 5, "abcd\n" arrives as n = 4 without its newline; the peek finds it and the get
    // below consumes it, so the next call starts on the next line.
    buffer[n - 1] = '\0';
  } else if (n == static_cast<size_t>(size - 1) && stream.peek() == '\n') {
    stream.get();
  }
  return buffer;
}

}  // namespace chart
