#pragma once

#include <string>
#include <vector>

#include "render/printed_page.h"

// A printed page as text: one string per line feed-ended line (the pieces of
// a wrapped line joined again), each character in the column that its place
// and pitch give, later characters over earlier ones, gaps as blanks.
namespace render {

struct PageText {
  std::vector<std::u32string> lines;
  // Every character of the page was printed narrower than 10 per inch, as a
  // page between the compressed-print controls is.
  bool compressed = false;
};

PageText pageTextOf(const PrintedPage& page);

// The column of a glyph of `line` on an endless carriage.
inline int columnOf(const PrintedLine& line, const Glyph& glyph) {
  return (glyph.x + line.shift) / glyph.advance;
}

}  // namespace render
