#pragma once

#include <functional>
#include <vector>

#include "typeset/box_fitting.h"
#include "typeset/page_layout.h"

// Paragraphs flowed down the columns of as many pages as they need: the
// notes pages of a chart and the index of names.
namespace typeset {

struct FlowItem {
  Paragraph paragraph;
  double size = 8;
  double gapBefore = 0;
  // Moved whole to the next column rather than split between two.
  bool keepWhole = false;
  // Kept in one column with the item after it (a heading).
  bool keepWithNext = false;
};

struct FlowFrame {
  int columns = 2;
  PageKind kind = PageKind::kNotes;
  int chartNo = 0;
  // Lays the heading of page `pageNo` (from 1) and returns its height.
  std::function<double(PageLayout& page, int pageNo)> heading;
};

// The top and bottom of each line of a paragraph, from its top.
struct LineBox {
  double top = 0;
  double bottom = 0;
};

// The width of one of `columns` columns on the paper.
double columnWidth(const PaperSize& paper, int columns);
// The lines of an item set in a column of that width.
std::vector<LineBox> measureItem(const Typesetter& typesetter,
                                 const FlowItem& item, double width);

// The items flowed into pages. `measured`, when given, holds the lines of
// every item (measureItem, perhaps on other threads); the runs then keep no
// shaped layout. Otherwise each item is measured here and its layout kept
// in its runs for drawing.
std::vector<PageLayout> flowPages(
    const Typesetter& typesetter, const std::vector<FlowItem>& items,
    const PaperSize& paper, const FlowFrame& frame,
    const std::vector<std::vector<LineBox>>* measured = nullptr);

inline constexpr double kPageMargin = 36;

}  // namespace typeset
