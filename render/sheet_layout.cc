#include "render/sheet_layout.h"

#include <utility>

namespace render {
namespace {

PrintedLine cutAtMargin(PrintedLine line, int width, int top) {
  line.top = top;
  std::erase_if(line.glyphs,
                [width](const Glyph& g) { return g.x + g.advance > width; });
  return line;
}

}  // namespace

std::optional<Paper> parsePaper(std::string_view name) {
  if (name == "letter") return kLetter;
  if (name == "a4") return kA4;
  return std::nullopt;
}

int printWidth(const Paper& paper) {
  return paper.width - kLeftMargin - kRightMargin;
}

int printHeight(const Paper& paper) {
  return paper.height - kTopMargin - kBottomMargin;
}

void layoutPage(PrintedPage page, const Paper& paper,
                std::vector<Sheet>& sheets) {
  const int width = printWidth(paper);
  const int height = printHeight(paper);
  sheets.emplace_back();
  int sheetTop = 0;  // where the current sheet begins on the page
  for (PrintedLine& line : page.lines) {
    if (line.top - sheetTop + line.height > height && line.top > sheetTop) {
      sheets.emplace_back();
      sheetTop = line.top;
    }
    const int top = line.top - sheetTop;
    sheets.back().lines.push_back(cutAtMargin(std::move(line), width, top));
  }
}

std::vector<Sheet> layoutSheets(const std::vector<PrintedPage>& pages,
                                const Paper& paper) {
  std::vector<Sheet> sheets;
  for (const PrintedPage& page : pages) layoutPage(page, paper, sheets);
  return sheets;
}

}  // namespace render
