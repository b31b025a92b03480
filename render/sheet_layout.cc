/*
 * Splits printed pages into sheets of paper. layoutSheets passes each page to layoutPage, whose
 * own SheetLayout starts a sheet and then takes the lines one by one. startPage must come before
 * the first add, because add writes to the last sheet and measures from sheetTop_.
 */
#include "render/sheet_layout.h"

#include <utility>

namespace render {
namespace {

// A glyph that ends exactly at `width` stays.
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

SheetLayout::SheetLayout(const Paper& paper)
    : width_(printWidth(paper)), height_(printHeight(paper)) {}

void SheetLayout::startPage(std::vector<Sheet>& sheets) {
  sheets.emplace_back();
  sheetTop_ = 0;
}

void SheetLayout::add(PrintedLine line, std::vector<Sheet>& sheets) {
  // On Letter the 63rd line ends at 12600 of 12600 dots and still fits. A line already at the
  // sheet's top stays whatever its height, or it would leave an empty sheet behind.
  if (line.top - sheetTop_ + line.height > height_ && line.top > sheetTop_) {
    sheets.emplace_back();
    sheetTop_ = line.top;
  }
  const int top = line.top - sheetTop_;
  sheets.back().lines.push_back(cutAtMargin(std::move(line), width_, top));
}

void layoutPage(PrintedPage page, const Paper& paper,
                std::vector<Sheet>& sheets) {
  SheetLayout layout(paper);
  layout.startPage(sheets);
  for (PrintedLine& line : page.lines) layout.add(std::move(line), sheets);
}

std::vector<Sheet> layoutSheets(const std::vector<PrintedPage>& pages,
                                const Paper& paper) {
  std::vector<Sheet> sheets;
  for (const PrintedPage& page : pages) layoutPage(page, paper, sheets);
  return sheets;
}

}  // namespace render
