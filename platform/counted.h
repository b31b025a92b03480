#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// "1 chart", "3 charts": a count with its noun in the singular for one and
// in the plural (given, since English has irregular ones) for any other.
inline std::string counted(std::size_t count, std::string_view one,
                           std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace platform
