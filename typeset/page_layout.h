#pragma once

#include <memory>
#include <string>
#include <vector>

#include "typeset/typesetter.h"

// A page laid out in points from its top left corner, independent of the
// surface it is drawn on: boxes and lines as vectors, paragraphs of text with
// the width they break at and the extent they cover, and the areas that link
// to other charts.
namespace typeset {

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool contains(const Rect& inner) const;
  bool overlaps(const Rect& other) const;
};

struct Segment {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

struct Box {
  Rect area;
  int position = 0;    // 1..15 on a chart, 0 for the spouse's box
  bool empty = false;  // nobody stands there: drawn faint
};

// One paragraph: Pango markup set in `style`, broken at `width`, with its
// top left at (x, y). Lines [firstLine, firstLine + lineCount) of it are
// shown (a paragraph split over two columns); lineCount -1 is all of them.
struct TextRun {
  std::string markup;
  TextStyle style;
  double x = 0;
  double y = 0;
  double width = 0;
  int firstLine = 0;
  int lineCount = -1;
  Rect extent;       // what the shown lines cover, on the page
  int box = -1;      // the index of the box it stands in, or -1
  std::string text;  // the words it shows, for the outline and the tests
  // The paragraph as the typesetter laid it out, kept to be drawn by the
  // same thread without shaping it again; may be empty.
  std::shared_ptr<PangoLayout> shaped;
};

struct LinkArea {
  Rect area;
  int chartNo = 0;  // the page of that chart
};

enum class PageKind { kChart, kNotes, kIndex };

struct PageLayout {
  double width = 0;
  double height = 0;
  PageKind kind = PageKind::kChart;
  int chartNo = 0;  // of a chart page or a notes page
  std::vector<Box> boxes;
  std::vector<Segment> lines;
  std::vector<TextRun> texts;
  std::vector<LinkArea> links;
};

struct PaperSize {
  double width = 792;  // Letter, landscape
  double height = 612;
};
inline constexpr PaperSize kLetter{792, 612};
inline constexpr PaperSize kA4{841.89, 595.28};

}  // namespace typeset
