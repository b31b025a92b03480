/*
 * Rebuilds the text rows of a printed page by putting each glyph into the cell its position and
 * pitch give.
 */
#include "render/page_text.h"

#include <algorithm>

namespace render {

PageText pageTextOf(const PrintedPage& page) {
  PageText text;
  bool any = false;
  bool narrow = true;
  for (const PrintedLine& line : page.lines) {
    if (line.source < 0) continue;
    size_t row = static_cast<size_t>(line.source);
    if (text.lines.size() <= row) text.lines.resize(row + 1);
    std::u32string& cells = text.lines[row];
    size_t width = cells.size();
    // The width starts from what the row already holds, so a further piece of the same source line
    // never cuts off earlier cells.
    for (const Glyph& glyph : line.glyphs)
      width = std::max(width, static_cast<size_t>(columnOf(line, glyph)) + 1);
    cells.resize(width, U' ');
    for (const Glyph& glyph : line.glyphs) {
      cells[static_cast<size_t>(columnOf(line, glyph))] = glyph.code;
      any = true;
      narrow = narrow && glyph.advance < kNormalAdvance;
    }
  }
  // Without glyphs `narrow` is still true; `any` keeps an empty page from counting as compressed.
  text.compressed = any && narrow;
  return text;
}

}  // namespace render
