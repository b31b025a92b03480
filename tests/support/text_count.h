#pragma once

#include <cstddef>
#include <string_view>

namespace testing_support {

// How many times `what` stands in `text`, overlapping ones counted.
inline std::size_t countOf(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace testing_support
