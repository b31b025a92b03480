#pragma once

#include <string>
#include <vector>

#include "typeset/page_layout.h"
#include "typeset/typesetter.h"

// The paragraphs of one box set as large as they fit: the sizes go down
// step by step until every paragraph, broken at the box's inner width, fits
// its height. Nothing is cut.
namespace typeset {

struct Paragraph {
  std::string markup;
  std::string text;  // the words, plain
  double scale = 1;  // of the box's size
  bool bold = false;
  bool italic = false;
  int link = 0;  // a chart number the paragraph links to; 0 none
};

inline constexpr double kBoxPadding = 3;
inline constexpr double kSmallestSize = 2.5;

// The paragraphs laid into `box` (of index `boxIndex` on `page`) from size
// `largest` down; their runs and links are added to the page. Returns the
// size used.
double fitBox(const Typesetter& typesetter, const Rect& box, int boxIndex,
              const std::vector<Paragraph>& paragraphs, double largest,
              PageLayout& page);

// One paragraph at (x, y) broken at `width`, added to the page; returns its
// height.
double placeParagraph(const Typesetter& typesetter, const Paragraph& paragraph,
                      double size, double x, double y, double width,
                      PageLayout& page, int boxIndex = -1);

}  // namespace typeset
