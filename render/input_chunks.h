#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace render {

// Reads the ordinary file at `path` from start to end, handing each piece
// read to `take`; false when it is not an ordinary file, cannot be opened or
// fails while being read.
bool readChunks(const std::string& path,
                const std::function<void(std::string_view)>& take);

}  // namespace render
