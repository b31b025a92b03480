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

std::vector<PageLayout> flowPages(const Typesetter& typesetter,
                                  const std::vector<FlowItem>& items,
                                  const PaperSize& paper,
                                  const FlowFrame& frame);

inline constexpr double kPageMargin = 36;

}  // namespace typeset
