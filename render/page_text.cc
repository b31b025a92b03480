#include "render/page_text.h"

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
    for (const Glyph& glyph : line.glyphs) {
      size_t column = static_cast<size_t>(columnOf(line, glyph));
      if (cells.size() <= column) cells.resize(column + 1, U' ');
      cells[column] = glyph.code;
      any = true;
      narrow = narrow && glyph.advance < kNormalAdvance;
    }
  }
  text.compressed = any && narrow;
  return text;
}

}  // namespace render
