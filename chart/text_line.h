#pragma once

#include "platform/file_stream.h"

namespace chart {

// Reads one line of at most size - 1 characters into buffer, without its
// newline. Returns nullptr at the end of the file. A longer line comes in
// pieces, the rest with the next call; a piece of exactly size - 1 characters
// that is followed directly by its newline takes that newline with it, so a
// line that exactly fills the buffer is not followed by an empty one.
char* readTextLine(char* buffer, int size, platform::FileReader& stream);

}  // namespace chart
